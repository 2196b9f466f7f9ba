#pragma once

#include <QString>

namespace Telvix {

// Category of a DATA1 item as the description table names it.
enum DeviceDataType : int {
    DataTypeUnknown = 0,
    DataTypeMeasurement = 1,
    DataTypeMeasurementArray = 2,
    DataTypeUserSetting = 3,
    DataTypeDeviceInfo = 4,
    DataTypeProgramStatus = 5,
};

DeviceDataType dataTypeFromCategory(const QString &category);
QString dataTypeName(int type);

// Unit codes shared by the description table, the ZIV writer and the probe database.
enum MeasurementUnit : int {
    UnitNone = 0,
    UnitPercent = 1,
    UnitPpm = 2,
    UnitMgPerKwh = 3,
    UnitMgPerMj = 4,
    UnitMgPerM3 = 5,
    UnitGPerM3 = 6,
    UnitGPerKg = 7,
    UnitDegreeCelsius = 8,
    UnitDegreeFahrenheit = 9,
    UnitPa = 10,
    UnitHPa = 11,
    UnitKPa = 12,
    UnitBar = 13,
    UnitPsi = 14,
    UnitMmHg = 15,
    UnitInHg = 16,
    UnitMmH2O = 17,
    UnitMH2O = 18,
    UnitInH2O = 19,
    UnitMm = 20,
    UnitCm = 21,
    UnitM = 22,
    UnitInch = 23,
    UnitLiter = 24,
    UnitM3 = 25,
    UnitG = 26,
    UnitKmPerH = 27,
    UnitMPerS = 28,
    UnitKw = 29,
    UnitLiterPerS = 30,
    UnitLiterPerMin = 31,
    UnitLiterPerH = 32,
    UnitM3PerS = 33,
    UnitM3PerMin = 34,
    UnitM3PerH = 35,
    UnitMinutesSeconds = 36,
    UnitVolPercent = 37,
    UnitPpb = 38,
    UnitUnknown = 39,
};

MeasurementUnit unitFromText(const QString &text);
QString unitText(int unit);
MeasurementUnit unitFromNumberText(const QString &text);

// The DATA1 item whose value names the measurement application of the values after it.
constexpr int applicationItemId = 115;

// Number of the measurement program that produced a block of values (DATA1 item 115).
enum R8800MeasurementApplication : int {
    ApplicationDemo = 0,
    ApplicationSettings = 1,
    ApplicationMemory = 2,
    ApplicationR2700 = 3,
    ApplicationTessaroSt = 4,
    ApplicationLoadingTest = 5,
    ApplicationPitot = 6,
    ApplicationLeakageRate = 7,
    ApplicationInfo = 8,
    ApplicationLeakproofingTest = 9,
    ApplicationFluegas = 10,
    ApplicationPaddleWheel = 11,
    ApplicationPressure = 12,
    ApplicationPressureLoss = 13,
    ApplicationPressure2 = 14,
    ApplicationBriselActualValue = 15,
    ApplicationTemperature = 16,
    ApplicationUpgrade = 17,
    ApplicationBriselInterval = 18,
    ApplicationCoAmbient = 19,
    ApplicationBImSchV = 20,
    ApplicationGasLeakage = 21,
    ApplicationDraft = 22,
    ApplicationO2Co = 23,
    ApplicationLegionella = 24,
    ApplicationGaspressure = 25,
    ApplicationBoilerCalorimetry = 26,
    ApplicationSensorTag = 27,
    ApplicationLeakage = 28,
    ApplicationUni10389Average = 29,
    ApplicationDust = 30,
    ApplicationOenorm = 31,
    ApplicationExhaustcheck = 32,
    ApplicationDustClassify = 33,
    ApplicationVentilationLoss = 34,
    Application4PaTest = 35,
    ApplicationCoDecret = 36,
    ApplicationSurfaceLosses = 37,
    ApplicationCapbsSwitcher = 38,
    ApplicationVoc = 39,
    ApplicationHumidity = 40,
    ApplicationSwissMetas = 41,
    ApplicationDifferentialTemperature = 42,
    ApplicationUnknown = 43,
    ApplicationExternalSensor = 255,
};

R8800MeasurementApplication applicationFromText(const QString &text);
QString applicationName(int application);

// Brings the model names of item 241 that older firmware spells differently to one form.
QString normalizeModelName(const QString &name);

} // namespace Telvix
