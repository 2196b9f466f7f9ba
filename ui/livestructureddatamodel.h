#pragma once

// Orvand::StructuredDataModel: the live-data program's data model with the typed
// accessors of the data core (the file name keeps it apart from the core's header).

#include "plaindatamodel.h"
#include "structureddatamodel.h"

namespace Orvand {

class StructuredDataModel : public PlainDataModel, public Telvix::StructuredDataModel
{
    Q_OBJECT

public:
    explicit StructuredDataModel(ConnectionModelManager *connectionManager, QObject *parent = nullptr);

    // The accessors read the model's current items.
    Telvix::DataMultiHash currentData() const override;
};

} // namespace Orvand
