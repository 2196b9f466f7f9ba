/*
 * Supplies the typed accessors with the items that the plain model holds at the moment of the
 * call.
 */
#include "livestructureddatamodel.h"

namespace Orvand {

StructuredDataModel::StructuredDataModel(ConnectionModelManager *connectionManager, QObject *parent)
    : PlainDataModel(connectionManager, parent)
{
}

Telvix::DataMultiHash StructuredDataModel::currentData() const
{
    return items();
}

} // namespace Orvand
