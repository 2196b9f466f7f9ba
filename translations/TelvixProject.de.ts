<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Telvix::CapbsSensorStatusDescription</name>
    <message>
        <source>Busy</source>
        <translation>Beschäftigt</translation>
    </message>
    <message>
        <source>Sensor Error</source>
        <translation>Sensorfehler</translation>
    </message>
    <message>
        <source>Undefined State</source>
        <translation>Undefinierter Zustand</translation>
    </message>
    <message>
        <source>Poisoned</source>
        <translation>Vergiftet</translation>
    </message>
    <message>
        <source>Sensor Off</source>
        <translation>Sensor aus</translation>
    </message>
    <message>
        <source>Calibrating</source>
        <translation>Kalibrierung läuft</translation>
    </message>
    <message>
        <source>Zeroing</source>
        <translation>Nullpunktabgleich</translation>
    </message>
    <message>
        <source>Tilt Angle Error</source>
        <translation>Neigungswinkelfehler</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>Data OK</source>
        <translation>Daten OK</translation>
    </message>
    <message>
        <source>AD Converter Error</source>
        <translation>AD-Wandler-Fehler</translation>
    </message>
    <message>
        <source>Communication Error</source>
        <translation>Kommunikationsfehler</translation>
    </message>
    <message>
        <source>Cable Defect</source>
        <translation>Kabel defekt</translation>
    </message>
    <message>
        <source>Cable Shortened</source>
        <translation>Kabelkurzschluss</translation>
    </message>
    <message>
        <source>Value Missing</source>
        <translation>Wert fehlt</translation>
    </message>
    <message>
        <source>Warmup</source>
        <translation>Aufwärmphase</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>Underflow</source>
        <translation>Unterlauf</translation>
    </message>
    <message>
        <source>Out of Range</source>
        <translation>Außerhalb des Messbereichs</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Fehler %1</translation>
    </message>
</context>
<context>
    <name>Telvix::Connection</name>
    <message numerus="yes">
        <source>Found %n device(s)</source>
        <translation>
            <numerusform>%n Gerät gefunden</numerusform>
            <numerusform>%n Geräte gefunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Telvix::ConnectionBluetoothSmartBluez</name>
    <message>
        <source>Bluetooth is not available: BlueZ is not running</source>
        <translation>Bluetooth ist nicht verfügbar: BlueZ läuft nicht</translation>
    </message>
    <message>
        <source>No Bluetooth adapter found</source>
        <translation>Kein Bluetooth-Adapter gefunden</translation>
    </message>
    <message>
        <source>The Bluetooth adapter is switched off</source>
        <translation>Der Bluetooth-Adapter ist ausgeschaltet</translation>
    </message>
    <message>
        <source>Search failed: %1</source>
        <translation>Suche fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Cannot connect to %1</source>
        <translation>Keine Verbindung zu %1 möglich</translation>
    </message>
    <message>
        <source>Request to %1 failed</source>
        <translation>Anfrage an %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 offers no probe services</source>
        <translation>%1 bietet keine Sondendienste an</translation>
    </message>
    <message>
        <source>Connection to %1 lost</source>
        <translation>Verbindung zu %1 verloren</translation>
    </message>
    <message>
        <source>no answer from BlueZ</source>
        <translation>keine Antwort von BlueZ</translation>
    </message>
    <message>
        <source>No answer from %1</source>
        <translation>Keine Antwort von %1</translation>
    </message>
    <message>
        <source>%1 has no service %2</source>
        <translation>%1 hat keinen Dienst %2</translation>
    </message>
    <message>
        <source>%1 has no characteristic %2</source>
        <translation>%1 hat keine Charakteristik %2</translation>
    </message>
    <message>
        <source>%1 has no descriptor %2</source>
        <translation>%1 hat keinen Deskriptor %2</translation>
    </message>
</context>
<context>
    <name>Telvix::ConnectionStaticData</name>
    <message>
        <source>Static Data</source>
        <translation>Statische Daten</translation>
    </message>
</context>
<context>
    <name>Telvix::ConnectionType</name>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Bluetooth Smart</source>
        <translation>Bluetooth Smart</translation>
    </message>
    <message>
        <source>Demo</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>Bluetooth Smart (Orvand Dongle)</source>
        <translation>Bluetooth Smart (Orvand-Funkadapter)</translation>
    </message>
    <message>
        <source>Bluetooth Smart (Orvand Service Dongle)</source>
        <translation>Bluetooth Smart (Orvand-Service-Funkadapter)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Static Data</source>
        <translation>Statische Daten</translation>
    </message>
    <message>
        <source>Unknown connection type</source>
        <translation>Unbekannter Verbindungstyp</translation>
    </message>
</context>
<context>
    <name>Telvix::CustomerDatabaseConverterSdCard</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Customer ID</source>
        <translation>Kundennummer</translation>
    </message>
    <message>
        <source>Fireplace Number</source>
        <translation>Feuerstättennummer</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Install Place</source>
        <translation>Aufstellort</translation>
    </message>
    <message>
        <source>Boiler Type</source>
        <translation>Kesseltyp</translation>
    </message>
    <message>
        <source>Burner Type</source>
        <translation>Brennertyp</translation>
    </message>
</context>
<context>
    <name>Telvix::CustomerDatabaseConverterZivData</name>
    <message>
        <source>Can&apos;t read file %1</source>
        <translation>Datei %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Can&apos;t write file %1</source>
        <translation>Datei %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Measurement data was created with multiple measurement instruments.</source>
        <translation>Die Messdaten wurden mit mehreren Messgeräten erstellt.</translation>
    </message>
</context>
<context>
    <name>Telvix::DataConverterModel</name>
    <message>
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>no output</source>
        <translation>keine Ausgabe</translation>
    </message>
</context>
<context>
    <name>Telvix::DataConverterZiv</name>
    <message>
        <source>german association of chimney sweeps</source>
        <translation>Bundesverband des Schornsteinfegerhandwerks</translation>
    </message>
    <message>
        <source>No R8800 device connected.</source>
        <translation>Kein R8800-Gerät verbunden.</translation>
    </message>
</context>
<context>
    <name>Telvix::DeviceDataType</name>
    <message>
        <source>Firmware Revision</source>
        <translation>Firmware-Revision</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Unit number</source>
        <translation>Gerätenummer</translation>
    </message>
    <message>
        <source>Status1</source>
        <translation>Status1</translation>
    </message>
    <message>
        <source>Temperature 1</source>
        <translation>Temperatur 1</translation>
    </message>
    <message>
        <source>Temperature 2</source>
        <translation>Temperatur 2</translation>
    </message>
    <message>
        <source>Temperature difference</source>
        <translation>Temperaturdifferenz</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Relative humidity</source>
        <translation>Relative Feuchte</translation>
    </message>
    <message>
        <source>Absolute humidity</source>
        <translation>Absolute Feuchte</translation>
    </message>
    <message>
        <source>Dew point</source>
        <translation>Taupunkt</translation>
    </message>
    <message>
        <source>O2</source>
        <translation>O2</translation>
    </message>
    <message>
        <source>CO</source>
        <translation>CO</translation>
    </message>
    <message>
        <source>CO2</source>
        <translation>CO2</translation>
    </message>
    <message>
        <source>H2</source>
        <translation>H2</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>NOx</source>
        <translation>NOx</translation>
    </message>
    <message>
        <source>NO2</source>
        <translation>NO2</translation>
    </message>
    <message>
        <source>SO2</source>
        <translation>SO2</translation>
    </message>
    <message>
        <source>CO referenced</source>
        <translation>CO bezogen</translation>
    </message>
    <message>
        <source>NO referenced</source>
        <translation>NO bezogen</translation>
    </message>
    <message>
        <source>NOx referenced</source>
        <translation>NOx bezogen</translation>
    </message>
    <message>
        <source>CO emission referenced</source>
        <translation>CO-Emission bezogen</translation>
    </message>
    <message>
        <source>Efficiency</source>
        <translation>Wirkungsgrad</translation>
    </message>
    <message>
        <source>Efficiency Hi</source>
        <translation>Wirkungsgrad Hi</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Verluste</translation>
    </message>
    <message>
        <source>Excess air</source>
        <translation>Luftüberschuss</translation>
    </message>
    <message>
        <source>O2 reference</source>
        <translation>O2 Bezug</translation>
    </message>
    <message>
        <source>Fuel</source>
        <translation>Brennstoff</translation>
    </message>
    <message>
        <source>CO2 max (fuel parameter)</source>
        <translation>CO2 max (Brennstoffparameter)</translation>
    </message>
    <message>
        <source>HiHg (fuel parameter)</source>
        <translation>HiHg (Brennstoffparameter)</translation>
    </message>
    <message>
        <source>C (fuel parameter)</source>
        <translation>C (Brennstoffparameter)</translation>
    </message>
    <message>
        <source>D (fuel parameter)</source>
        <translation>D (Brennstoffparameter)</translation>
    </message>
    <message>
        <source>A2 (fuel parameter)</source>
        <translation>A2 (Brennstoffparameter)</translation>
    </message>
    <message>
        <source>B (fuel parameter)</source>
        <translation>B (Brennstoffparameter)</translation>
    </message>
    <message>
        <source>Measurement type</source>
        <translation>Messart</translation>
    </message>
    <message>
        <source>Smoke number 1</source>
        <translation>Rußzahl 1</translation>
    </message>
    <message>
        <source>Smoke number 2</source>
        <translation>Rußzahl 2</translation>
    </message>
    <message>
        <source>Smoke number 3</source>
        <translation>Rußzahl 3</translation>
    </message>
    <message>
        <source>Oil residue</source>
        <translation>Ölderivate</translation>
    </message>
    <message>
        <source>Memory pointer</source>
        <translation>Speicherzeiger</translation>
    </message>
    <message>
        <source>Device type</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>Temperature boiler</source>
        <translation>Kesseltemperatur</translation>
    </message>
    <message>
        <source>CO max</source>
        <translation>CO max</translation>
    </message>
    <message>
        <source>Temperature 1 min</source>
        <translation>Temperatur 1 min</translation>
    </message>
    <message>
        <source>Temperature 1 max</source>
        <translation>Temperatur 1 max</translation>
    </message>
    <message>
        <source>Temperature 2 min</source>
        <translation>Temperatur 2 min</translation>
    </message>
    <message>
        <source>Temperature 2 max</source>
        <translation>Temperatur 2 max</translation>
    </message>
    <message>
        <source>Pressure min</source>
        <translation>Druck min</translation>
    </message>
    <message>
        <source>Pressure max</source>
        <translation>Druck max</translation>
    </message>
    <message>
        <source>Poissoness index Cenelec (GIC)</source>
        <translation>Giftigkeitsindex Cenelec (GIC)</translation>
    </message>
    <message>
        <source>Poissoness index Gastec (GIG)</source>
        <translation>Giftigkeitsindex Gastec (GIG)</translation>
    </message>
    <message>
        <source>CAPB</source>
        <translation>CAPB</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Strömung</translation>
    </message>
    <message>
        <source>Volume flow</source>
        <translation>Volumenstrom</translation>
    </message>
    <message>
        <source>CO cross-section</source>
        <translation>CO Querschnitt</translation>
    </message>
    <message>
        <source>SO2 referenced</source>
        <translation>SO2 bezogen</translation>
    </message>
    <message>
        <source>Temperature 3</source>
        <translation>Temperatur 3</translation>
    </message>
    <message>
        <source>Flow loss</source>
        <translation>Abgasverlust</translation>
    </message>
    <message>
        <source>Sheath loss</source>
        <translation>Mantelverlust</translation>
    </message>
    <message>
        <source>Extra loss</source>
        <translation>Zusatzverlust</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Battery status</source>
        <translation>Akkustand</translation>
    </message>
    <message>
        <source>O2 annular gap</source>
        <translation>O2 Ringspalt</translation>
    </message>
    <message>
        <source>CO annular gap</source>
        <translation>CO Ringspalt</translation>
    </message>
    <message>
        <source>Draft annular gap</source>
        <translation>Zug Ringspalt</translation>
    </message>
    <message>
        <source>Temperature air annular gap</source>
        <translation>Verbrennungslufttemperatur Ringspalt</translation>
    </message>
    <message>
        <source>Dust emission referenced</source>
        <translation>Staubemission bezogen</translation>
    </message>
    <message>
        <source>Dust</source>
        <translation>Staub</translation>
    </message>
    <message>
        <source>Dust emission uncertainty</source>
        <translation>Staubemission Messunsicherheit</translation>
    </message>
    <message>
        <source>CO emission referenced uncertainty</source>
        <translation>CO-Emission bezogen Messunsicherheit</translation>
    </message>
    <message>
        <source>O2 median</source>
        <translation>O2 Median</translation>
    </message>
    <message>
        <source>Ratio CO/CO2</source>
        <translation>Verhältnis CO/CO2</translation>
    </message>
    <message>
        <source>NO2 referenced</source>
        <translation>NO2 bezogen</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>CO min</source>
        <translation>CO min</translation>
    </message>
    <message>
        <source>O2 mean value</source>
        <translation>O2 Mittelwert</translation>
    </message>
    <message>
        <source>CO mean value</source>
        <translation>CO Mittelwert</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Heat quantity</source>
        <translation>Wärmemenge</translation>
    </message>
    <message>
        <source>Heat flow</source>
        <translation>Wärmestrom</translation>
    </message>
    <message>
        <source>Acceleration x-direction</source>
        <translation>Beschleunigung x-Richtung</translation>
    </message>
    <message>
        <source>Acceleration y-direction</source>
        <translation>Beschleunigung y-Richtung</translation>
    </message>
    <message>
        <source>Acceleration z-direction</source>
        <translation>Beschleunigung z-Richtung</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Gas leakage</source>
        <translation>Gasleckage</translation>
    </message>
    <message>
        <source>Leakage rate</source>
        <translation>Leckrate</translation>
    </message>
    <message>
        <source>Leakage</source>
        <translation>Leckage</translation>
    </message>
    <message>
        <source>CH4</source>
        <translation>CH4</translation>
    </message>
    <message>
        <source>CH4 max</source>
        <translation>CH4 max</translation>
    </message>
    <message>
        <source>Oil pressure</source>
        <translation>Öldruck</translation>
    </message>
    <message>
        <source>TVOC</source>
        <translation>TVOC</translation>
    </message>
    <message>
        <source>TVOC max</source>
        <translation>TVOC max</translation>
    </message>
    <message>
        <source>TVOC CO2</source>
        <translation>TVOC CO2</translation>
    </message>
    <message>
        <source>TVOC CO2 max</source>
        <translation>TVOC CO2 max</translation>
    </message>
    <message>
        <source>Pressure (data array)</source>
        <translation>Druck (Datenreihe)</translation>
    </message>
    <message>
        <source>Efficiency net</source>
        <translation>Wirkungsgrad netto</translation>
    </message>
    <message>
        <source>Efficiency gross</source>
        <translation>Wirkungsgrad brutto</translation>
    </message>
    <message>
        <source>Settling time</source>
        <translation>Beruhigungszeit</translation>
    </message>
    <message>
        <source>Measurement time</source>
        <translation>Messzeit</translation>
    </message>
    <message>
        <source>Measurement medium</source>
        <translation>Messmedium</translation>
    </message>
    <message>
        <source>Pipeline volume</source>
        <translation>Leitungsvolumen</translation>
    </message>
    <message>
        <source>Useability</source>
        <translation>Nutzbarkeit</translation>
    </message>
    <message>
        <source>Pressure sensor type</source>
        <translation>Drucksensortyp</translation>
    </message>
    <message>
        <source>Sensor ID</source>
        <translation>Sensorkennung</translation>
    </message>
    <message>
        <source>Device producer</source>
        <translation>Gerätehersteller</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Firmware-Version</translation>
    </message>
    <message>
        <source>Firmware release date</source>
        <translation>Firmware-Datum</translation>
    </message>
    <message>
        <source>Factory ID</source>
        <translation>Werkskennung</translation>
    </message>
    <message>
        <source>Operation time</source>
        <translation>Betriebszeit</translation>
    </message>
    <message>
        <source>Next service</source>
        <translation>Nächste Wartung</translation>
    </message>
    <message>
        <source>Leasing end</source>
        <translation>Leasingende</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>MIN device ID</source>
        <translation>MIN-Gerätekennung</translation>
    </message>
    <message>
        <source>CAPBs sens serial</source>
        <translation>CAPBs Sensor-Seriennummer</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>Techniker</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Dataset main entry</source>
        <translation>Datensatz Haupteintrag</translation>
    </message>
    <message>
        <source>Dataset sub entry 1</source>
        <translation>Datensatz Untereintrag 1</translation>
    </message>
    <message>
        <source>Dataset sub entry 2</source>
        <translation>Datensatz Untereintrag 2</translation>
    </message>
    <message>
        <source>Dataset sub entry 3</source>
        <translation>Datensatz Untereintrag 3</translation>
    </message>
    <message>
        <source>Dataset sub entry 4</source>
        <translation>Datensatz Untereintrag 4</translation>
    </message>
    <message>
        <source>Dataset sub entry 5</source>
        <translation>Datensatz Untereintrag 5</translation>
    </message>
    <message>
        <source>Dataset sub entry 6</source>
        <translation>Datensatz Untereintrag 6</translation>
    </message>
    <message>
        <source>Dataset sub entry 7</source>
        <translation>Datensatz Untereintrag 7</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>Telvix::R8800MeasurementApplication</name>
    <message>
        <source>Demo</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>R2700</source>
        <translation>R2700</translation>
    </message>
    <message>
        <source>Tessaro ST</source>
        <translation>Tessaro ST</translation>
    </message>
    <message>
        <source>Loading Test</source>
        <translation>Belastungsprüfung</translation>
    </message>
    <message>
        <source>Pitot Measurement</source>
        <translation>Staurohrmessung</translation>
    </message>
    <message>
        <source>Leakage Rate Measurement</source>
        <translation>Leckratenmessung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Leakproofing Test</source>
        <translation>Dichtheitsprüfung</translation>
    </message>
    <message>
        <source>Fluegas</source>
        <translation>Abgas</translation>
    </message>
    <message>
        <source>Paddle Wheel</source>
        <translation>Flügelrad</translation>
    </message>
    <message>
        <source>Pressure Measurement</source>
        <translation>Druckmessung</translation>
    </message>
    <message>
        <source>Pressure Loss</source>
        <translation>Druckverlust</translation>
    </message>
    <message>
        <source>Brisel Actual Value</source>
        <translation>Brisel Istwert</translation>
    </message>
    <message>
        <source>Temperature Measurement</source>
        <translation>Temperaturmessung</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Brisel Interval Measurement</source>
        <translation>Brisel Intervallmessung</translation>
    </message>
    <message>
        <source>CO Ambient Measurement</source>
        <translation>CO-Umgebungsmessung</translation>
    </message>
    <message>
        <source>BImSchV Measurement</source>
        <translation>BImSchV-Messung</translation>
    </message>
    <message>
        <source>Gas Leakage Measurement</source>
        <translation>Gasleckmessung</translation>
    </message>
    <message>
        <source>Draft Measurement</source>
        <translation>Zugmessung</translation>
    </message>
    <message>
        <source>O2/CO Measurement</source>
        <translation>O2/CO-Messung</translation>
    </message>
    <message>
        <source>Legionella Measurement</source>
        <translation>Legionellenmessung</translation>
    </message>
    <message>
        <source>Gaspressure Measurement</source>
        <translation>Gasdruckmessung</translation>
    </message>
    <message>
        <source>Boiler Calorimetry</source>
        <translation>Kesselkalorimetrie</translation>
    </message>
    <message>
        <source>Sensor Tag</source>
        <translation>Sensor Tag</translation>
    </message>
    <message>
        <source>Leakage Measurement</source>
        <translation>Leckagemessung</translation>
    </message>
    <message>
        <source>UNI 10389 Average</source>
        <translation>UNI 10389 Mittelwert</translation>
    </message>
    <message>
        <source>Dust Measurement</source>
        <translation>Staubmessung</translation>
    </message>
    <message>
        <source>OENORM</source>
        <translation>ÖNORM</translation>
    </message>
    <message>
        <source>Exhaustcheck Measurement</source>
        <translation>Abgascheck-Messung</translation>
    </message>
    <message>
        <source>Dust-Classify Measurement</source>
        <translation>Staubklassifizierung</translation>
    </message>
    <message>
        <source>Ventilation Loss</source>
        <translation>Lüftungsverlust</translation>
    </message>
    <message>
        <source>4-Pa Test</source>
        <translation>4-Pa-Test</translation>
    </message>
    <message>
        <source>CO Decret</source>
        <translation>CO-Dekret</translation>
    </message>
    <message>
        <source>Surface Losses</source>
        <translation>Oberflächenverluste</translation>
    </message>
    <message>
        <source>Capbs Switcher</source>
        <translation>Capbs-Umschalter</translation>
    </message>
    <message>
        <source>VOC Measurement</source>
        <translation>VOC-Messung</translation>
    </message>
    <message>
        <source>Humidity Measurement</source>
        <translation>Feuchtemessung</translation>
    </message>
    <message>
        <source>Swiss METAS Measurement</source>
        <translation>Schweizer METAS-Messung</translation>
    </message>
    <message>
        <source>Differential Temperature Measurement</source>
        <translation>Differenztemperaturmessung</translation>
    </message>
    <message>
        <source>External Sensor</source>
        <translation>Externer Sensor</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>TelvixApplication::TelvixZiv</name>
    <message>
        <source>Displays this help.</source>
        <translation>Zeigt diese Hilfe an.</translation>
    </message>
    <message>
        <source>Gets information about data saved on removable disk.</source>
        <translation>Liefert Informationen über die auf dem Wechseldatenträger gespeicherten Daten.</translation>
    </message>
    <message>
        <source>Saves given data to removable disk.</source>
        <translation>Speichert die übergebenen Daten auf dem Wechseldatenträger.</translation>
    </message>
    <message>
        <source>Reads data from removable disk. (Parameter &quot;TransmissionInfo.xml&quot; is optional.)</source>
        <translation>Liest Daten vom Wechseldatenträger. (Der Parameter &quot;TransmissionInfo.xml&quot; ist optional.)</translation>
    </message>
    <message>
        <source>Gets one single measurement from instrument. (Calls external program. Parameter &quot;SingleStart.xml&quot; is needed, but [currently] not evaluated.)</source>
        <translation>Holt eine einzelne Messung vom Messgerät. (Ruft ein externes Programm auf. Der Parameter &quot;SingleStart.xml&quot; wird benötigt, aber [derzeit] nicht ausgewertet.)</translation>
    </message>
    <message>
        <source>Filename for saving results of operation.</source>
        <translation>Dateiname zum Speichern der Ergebnisse des Vorgangs.</translation>
    </message>
    <message>
        <source>Obligatory options &quot;DeleteCustomers&quot; and &quot;DeleteMeasurements&quot; are not set. Writing data cancelled.</source>
        <translation>Die Pflichtoptionen &quot;DeleteCustomers&quot; und &quot;DeleteMeasurements&quot; sind nicht gesetzt. Schreiben der Daten abgebrochen.</translation>
    </message>
    <message>
        <source>Deleting customer data failed.</source>
        <translation>Löschen der Kundendaten fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Writing data failed.</source>
        <translation>Schreiben der Daten fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Memory card not readable.</source>
        <translation>Speicherkarte nicht lesbar.</translation>
    </message>
    <message>
        <source>Reading written data failed.</source>
        <translation>Lesen der geschriebenen Daten fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Written data are incomplete.</source>
        <translation>Die geschriebenen Daten sind unvollständig.</translation>
    </message>
    <message>
        <source>No measurement data on memory card.</source>
        <translation>Keine Messdaten auf der Speicherkarte.</translation>
    </message>
    <message>
        <source>External application %1 not found.</source>
        <translation>Externes Programm %1 nicht gefunden.</translation>
    </message>
    <message>
        <source>No data saved by external application.</source>
        <translation>Vom externen Programm wurden keine Daten gespeichert.</translation>
    </message>
    <message>
        <source>External application %1 could not be started.</source>
        <translation>Externes Programm %1 konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>No memory card found.</source>
        <translation>Keine Speicherkarte gefunden.</translation>
    </message>
    <message>
        <source>No initialized memory card found. Please initialize memory card in measurement device first.</source>
        <translation>Keine initialisierte Speicherkarte gefunden. Bitte initialisieren Sie die Speicherkarte zuerst im Messgerät.</translation>
    </message>
    <message>
        <source>The TransmissionId could not be written to the result file %1.</source>
        <translation>Die TransmissionId konnte nicht in die Ergebnisdatei %1 geschrieben werden.</translation>
    </message>
</context>
</TS>
