#pragma once

#include <QBluetoothUuid>
#include <QString>

// The GATT services and characteristics a probe can expose, in the order they
// appear on the probes. Declared once here; every part of the framework that
// talks GATT uses these values.
namespace Telvix::Gatt {

extern const QBluetoothUuid genericAccessService;
extern const QBluetoothUuid deviceNameCharacteristic;
extern const QBluetoothUuid appearanceCharacteristic;
extern const QBluetoothUuid peripheralPrivacyFlagCharacteristic;
extern const QBluetoothUuid reconnectionAddressCharacteristic;
extern const QBluetoothUuid peripheralPreferredConnectionParametersCharacteristic;

extern const QBluetoothUuid genericAttributeService;
extern const QBluetoothUuid serviceChangedCharacteristic;

// A vendor service that the program does not use.
extern const QBluetoothUuid auxiliaryService;
extern const QBluetoothUuid auxiliaryCharacteristic1;
extern const QBluetoothUuid auxiliaryCharacteristic2;
extern const QBluetoothUuid auxiliaryCharacteristic3;
extern const QBluetoothUuid auxiliaryCharacteristic4;
extern const QBluetoothUuid auxiliaryCharacteristic5;
extern const QBluetoothUuid auxiliaryCharacteristic6;
extern const QBluetoothUuid auxiliaryCharacteristic7;

extern const QBluetoothUuid deviceInformationService;
extern const QBluetoothUuid manufacturerNameCharacteristic;
extern const QBluetoothUuid modelNumberCharacteristic;
extern const QBluetoothUuid serialNumberCharacteristic;
extern const QBluetoothUuid hardwareRevisionCharacteristic;
extern const QBluetoothUuid firmwareRevisionCharacteristic;
extern const QBluetoothUuid softwareRevisionCharacteristic;
extern const QBluetoothUuid systemIdCharacteristic;
extern const QBluetoothUuid regulatoryCertificationCharacteristic;
extern const QBluetoothUuid pnpIdCharacteristic;

// The measurement service of the probes: four values with a status byte each.
extern const QBluetoothUuid capbsService;
extern const QBluetoothUuid capbsValue0Characteristic;
extern const QBluetoothUuid capbsValue1Characteristic;
extern const QBluetoothUuid capbsCharacteristic1;
extern const QBluetoothUuid capbsCharacteristic2;
extern const QBluetoothUuid capbsCharacteristic3;
extern const QBluetoothUuid capbsCharacteristic4;
extern const QBluetoothUuid capbsCharacteristic5;
extern const QBluetoothUuid capbsCharacteristic6;
extern const QBluetoothUuid capbsCharacteristic7;
extern const QBluetoothUuid capbsCharacteristic8;
extern const QBluetoothUuid capbsCommandCharacteristic;
extern const QBluetoothUuid capbsCharacteristic9;
extern const QBluetoothUuid capbsCharacteristic10;

extern const QBluetoothUuid batteryService;
extern const QBluetoothUuid batteryLevelCharacteristic;

// A second vendor service that the program does not use.
extern const QBluetoothUuid maintenanceService;
extern const QBluetoothUuid maintenanceCharacteristic1;
extern const QBluetoothUuid maintenanceCharacteristic2;
extern const QBluetoothUuid maintenanceCharacteristic3;

} // namespace Telvix::Gatt

namespace Telvix {

// The label of a device information item: a fixed English name for the
// characteristics the program reads, the identifier's text form for all others.
QString characteristicName(const QBluetoothUuid &identifier);

} // namespace Telvix
