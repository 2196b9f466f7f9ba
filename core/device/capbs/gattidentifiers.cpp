/*
 * Defines the Bluetooth identifiers of the services and characteristics that the probe code
 * addresses, and gives some of them readable names. Services and characteristics adopted by the
 * Bluetooth standard are built from 16-bit numbers, the others from full 128-bit text. The
 * constants are initialised at run time, so static initialisers in other source files must not
 * rely on them being ready.
 */
#include "gattidentifiers.h"

namespace Telvix::Gatt {

namespace {
// Upper and lower case digits give the same identifier, so the mixed spelling below does not
// matter in comparisons. Text that cannot be parsed yields a null identifier and no error, so a
// mistyped digit group shows up only when a read or comparison fails to match.
QBluetoothUuid fromText(const char *text)
{
    return QBluetoothUuid(QString::fromLatin1(text));
}
} // namespace

// The quint16 cast selects the constructor that inserts the number into the Bluetooth base UUID:
// 0x1800 becomes 00001800-0000-1000-8000-00805f9b34fb. A plain int literal would fit the 16-bit
// and 32-bit constructors equally well and be ambiguous.
const QBluetoothUuid genericAccessService(quint16(0x1800));
const QBluetoothUuid deviceNameCharacteristic(quint16(0x2A00));
const QBluetoothUuid appearanceCharacteristic(quint16(0x2A01));
const QBluetoothUuid peripheralPrivacyFlagCharacteristic(quint16(0x2A02));
const QBluetoothUuid reconnectionAddressCharacteristic(quint16(0x2A03));
const QBluetoothUuid peripheralPreferredConnectionParametersCharacteristic(quint16(0x2A04));

const QBluetoothUuid genericAttributeService(quint16(0x1801));
const QBluetoothUuid serviceChangedCharacteristic(quint16(0x2A05));

const QBluetoothUuid auxiliaryService = fromText("{205DC69A-C24A-7796-C947-1615F9DCBE85}");
const QBluetoothUuid auxiliaryCharacteristic1 = fromText("{f5dd9ac7-2216-5e93-fb40-ed686a3b8f00}");
const QBluetoothUuid auxiliaryCharacteristic2 = fromText("{afe11a57-cb70-719d-e640-4688e1009e69}");
const QBluetoothUuid auxiliaryCharacteristic3 = fromText("{76a09b64-ad39-f799-fe4f-2f026c098c16}");
const QBluetoothUuid auxiliaryCharacteristic4 = fromText("{5d228795-fa41-67b9-bd45-1290356b07d8}");
const QBluetoothUuid auxiliaryCharacteristic5 = fromText("{71457d41-40bf-6cbb-e04c-74e62294dee0}");
const QBluetoothUuid auxiliaryCharacteristic6 = fromText("{82f2d296-75ca-af96-d043-1b96b2baa92d}");
const QBluetoothUuid auxiliaryCharacteristic7 = fromText("{c29d121d-5f3e-fba1-a54e-4117d2153f67}");

// DeviceCapbs reads five characteristics of this service: manufacturer, serial number and the
// three revisions. The numbers do not follow the order of the list: firmware is 0x2A26 and
// hardware 0x2A27.
const QBluetoothUuid deviceInformationService(quint16(0x180A));
const QBluetoothUuid manufacturerNameCharacteristic(quint16(0x2A29));
const QBluetoothUuid modelNumberCharacteristic(quint16(0x2A24));
const QBluetoothUuid serialNumberCharacteristic(quint16(0x2A25));
const QBluetoothUuid hardwareRevisionCharacteristic(quint16(0x2A27));
const QBluetoothUuid firmwareRevisionCharacteristic(quint16(0x2A26));
const QBluetoothUuid softwareRevisionCharacteristic(quint16(0x2A28));
const QBluetoothUuid systemIdCharacteristic(quint16(0x2A23));
const QBluetoothUuid regulatoryCertificationCharacteristic(quint16(0x2A2A));
const QBluetoothUuid pnpIdCharacteristic(quint16(0x2A50));

// Answers carrying this service identifier are routed to onCapbsValue, which accepts only
// capbsValue0Characteristic and ignores the rest.
const QBluetoothUuid capbsService = fromText("{D1880120-9041-99AA-2A41-6D822B88527A}");
// Its answer is decoded as a CapbsValueRecord of 22 bytes: four floats, four status bytes and two
// extra bytes.
const QBluetoothUuid capbsValue0Characteristic = fromText("{96964059-2f52-47b1-844f-0c1002b36ba5}");
const QBluetoothUuid capbsValue1Characteristic = fromText("{3e7565d4-cdec-7193-ac49-fb324308dbe8}");
const QBluetoothUuid capbsCharacteristic1 = fromText("{3690c62a-b445-7990-524a-ed433e78cf5b}");
const QBluetoothUuid capbsCharacteristic2 = fromText("{dbbe13e2-56a9-64b7-c04c-8d34a07e305c}");
const QBluetoothUuid capbsCharacteristic3 = fromText("{e19caa40-ca66-0084-204a-0eef8f5e356d}");
const QBluetoothUuid capbsCharacteristic4 = fromText("{456717f3-8792-c680-be4d-77370801e610}");
const QBluetoothUuid capbsCharacteristic5 = fromText("{de42490e-de9a-06a8-8242-886cfeb8679d}");
const QBluetoothUuid capbsCharacteristic6 = fromText("{f1f4b08b-5400-08a7-6645-3eb05159a4de}");
const QBluetoothUuid capbsCharacteristic7 = fromText("{ec0e4dcd-f900-9b9a-9e4c-382db30b2a86}");
const QBluetoothUuid capbsCharacteristic8 = fromText("{65aef0f8-9789-e6a4-a641-28009bfe6ac8}");
// DeviceCapbs writes to this one in sendCommand and does not read it.
const QBluetoothUuid capbsCommandCharacteristic = fromText("{3b51eada-ce60-568b-f740-ac1687145622}");
const QBluetoothUuid capbsCharacteristic9 = fromText("{b1f5b3d7-28b5-2796-0e4c-fbd46fa0e97f}");
const QBluetoothUuid capbsCharacteristic10 = fromText("{48b313ad-62cc-0cb9-0941-b364047d93a8}");

const QBluetoothUuid batteryService(quint16(0x180F));
const QBluetoothUuid batteryLevelCharacteristic(quint16(0x2A19));

const QBluetoothUuid maintenanceService = fromText("{A86ABC2D-D44C-442E-99F7-80059A873E36}");
const QBluetoothUuid maintenanceCharacteristic1 = fromText("{1BD19C14-B78A-4E0F-AEB5-8E0352BAC382}");
const QBluetoothUuid maintenanceCharacteristic2 = fromText("{279F9DAB-79BE-4663-AF1D-24407347AF13}");
const QBluetoothUuid maintenanceCharacteristic3 = fromText("{6AA5711B-0376-44F1-BCA1-8647B48BDB55}");

} // namespace Telvix::Gatt

namespace Telvix {

// The result becomes the name of a device information item and is not translated here. An
// identifier without a name comes back as text in braces, so 0x2A23 gives
// "{00002a23-0000-1000-8000-00805f9b34fb}" and the result is not empty.
QString characteristicName(const QBluetoothUuid &identifier)
{
    if (identifier == Gatt::deviceNameCharacteristic)
        return QStringLiteral("Device Name");
    if (identifier == Gatt::manufacturerNameCharacteristic)
        return QStringLiteral("Manufacturer");
    if (identifier == Gatt::modelNumberCharacteristic)
        return QStringLiteral("Model Number");
    if (identifier == Gatt::serialNumberCharacteristic)
        return QStringLiteral("Serial Number");
    if (identifier == Gatt::hardwareRevisionCharacteristic)
        return QStringLiteral("Hardware Revision");
    if (identifier == Gatt::firmwareRevisionCharacteristic)
        return QStringLiteral("Firmware Revision");
    if (identifier == Gatt::softwareRevisionCharacteristic)
        return QStringLiteral("Software Revision");
    return identifier.toString();
}

} // namespace Telvix
