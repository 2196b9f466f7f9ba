#pragma once

#include <QString>

namespace Telvix {

// Puts transmissionId into the root element of a SingleResult document that another
// program wrote, so that the result answers the id the office software asked with.
// The file is replaced as a whole, and only when it is a well-formed SingleResult
// document in the ZIV namespace; everything else in it stays byte for byte.
// Returns true when the file carries the id afterwards.
bool stampTransmissionId(const QString &fileName, const QString &transmissionId);

} // namespace Telvix
