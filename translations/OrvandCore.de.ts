<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Orvand::ConnectionBluetoothSmart</name>
    <message>
        <source>Bluetooth Smart (%1)</source>
        <translation>Bluetooth Smart (%1)</translation>
    </message>
    <message>
        <source>Switching to command mode failed</source>
        <translation>Umschalten in den Befehlsmodus fehlgeschlagen</translation>
    </message>
    <message>
        <source>Resetting connections failed</source>
        <translation>Zurücksetzen der Verbindungen fehlgeschlagen</translation>
    </message>
    <message>
        <source>the radio adapter is unplugged</source>
        <translation>der Funkadapter ist ausgesteckt</translation>
    </message>
</context>
<context>
    <name>Orvand::ConnectionBluetoothSmartProbe</name>
    <message>
        <source>Bluetooth Smart</source>
        <translation>Bluetooth Smart</translation>
    </message>
</context>
<context>
    <name>Orvand::ConnectionDemo</name>
    <message>
        <source>Demo Connection</source>
        <translation>Demo-Verbindung</translation>
    </message>
    <message>
        <source>Demo Device</source>
        <translation>Demo-Gerät</translation>
    </message>
</context>
<context>
    <name>Orvand::ConnectionModel</name>
    <message numerus="yes">
        <source>Found %n device(s)</source>
        <translation>
            <numerusform>%n Gerät gefunden</numerusform>
            <numerusform>%n Geräte gefunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Wrong data checksum</source>
        <translation>Falsche Prüfsumme der Daten</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Resetting</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Searching for devices</source>
        <translation>Suche nach Geräten</translation>
    </message>
    <message>
        <source>Opening connection</source>
        <translation>Verbindung öffnen</translation>
    </message>
    <message>
        <source>Closing connection</source>
        <translation>Verbindung schließen</translation>
    </message>
    <message>
        <source>Writing data</source>
        <translation>Daten schreiben</translation>
    </message>
    <message>
        <source>Unknown action</source>
        <translation>Unbekannte Aktion</translation>
    </message>
    <message>
        <source>No error</source>
        <translation>Kein Fehler</translation>
    </message>
    <message>
        <source>Access to dongle not possible</source>
        <translation>Zugriff auf den Funkadapter nicht möglich</translation>
    </message>
    <message>
        <source>Access to device not possible</source>
        <translation>Zugriff auf das Gerät nicht möglich</translation>
    </message>
    <message>
        <source>Received invalid data</source>
        <translation>Ungültige Daten empfangen</translation>
    </message>
    <message>
        <source>There is already an open connection</source>
        <translation>Es besteht bereits eine offene Verbindung</translation>
    </message>
    <message>
        <source>There is no open connection</source>
        <translation>Es besteht keine offene Verbindung</translation>
    </message>
    <message>
        <source>Interruption requested</source>
        <translation>Abbruch angefordert</translation>
    </message>
    <message>
        <source>Not implemented</source>
        <translation>Nicht implementiert</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>%1 is back</source>
        <translation>%1 ist wieder da</translation>
    </message>
    <message>
        <source>%1 lost: %2</source>
        <translation>%1 verloren: %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Another device (serial number %1) answers at %2; still waiting for %3</source>
        <translation>An %2 antwortet ein anderes Gerät (Seriennummer %1); %3 wird weiter erwartet</translation>
    </message>
</context>
<context>
    <name>Orvand::ConnectionSerial</name>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>The serial port %1 cannot be opened: %2</source>
        <translation>Die serielle Schnittstelle %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>the serial port is gone</source>
        <translation>die serielle Schnittstelle ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>The serial port %1 is in use by another program</source>
        <translation>Die serielle Schnittstelle %1 wird von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <source> (process %1)</source>
        <translation> (Prozess %1)</translation>
    </message>
    <message>
        <source> (%1, process %2)</source>
        <translation> (%1, Prozess %2)</translation>
    </message>
    <message>
        <source>The serial port %1 cannot be opened: %2. Only members of the group dialout may open serial ports</source>
        <translation>Die serielle Schnittstelle %1 kann nicht geöffnet werden: %2. Nur Mitglieder der Gruppe dialout dürfen serielle Schnittstellen öffnen</translation>
    </message>
</context>
<context>
    <name>Orvand::DongleUsbHid</name>
    <message>
        <source>Dongle already open</source>
        <translation>Funkadapter bereits geöffnet</translation>
    </message>
    <message>
        <source>Opened dongle</source>
        <translation>Funkadapter geöffnet</translation>
    </message>
    <message>
        <source>Can&apos;t open dongle</source>
        <translation>Funkadapter kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Closed dongle</source>
        <translation>Funkadapter geschlossen</translation>
    </message>
    <message>
        <source>Dongle not open</source>
        <translation>Funkadapter nicht geöffnet</translation>
    </message>
    <message>
        <source>Resetting dongle</source>
        <translation>Funkadapter wird zurückgesetzt</translation>
    </message>
    <message>
        <source>Can&apos;t read from dongle, dongle not open</source>
        <translation>Lesen vom Funkadapter nicht möglich, Funkadapter nicht geöffnet</translation>
    </message>
    <message>
        <source>Can&apos;t write to dongle, dongle not open</source>
        <translation>Schreiben auf den Funkadapter nicht möglich, Funkadapter nicht geöffnet</translation>
    </message>
    <message>
        <source>Orvand USB-HID-Dongle</source>
        <translation>Orvand-USB-Funkadapter</translation>
    </message>
</context>
<context>
    <name>Orvand::UdevMonitor</name>
    <message>
        <source>udev is not available</source>
        <translation>udev ist nicht verfügbar</translation>
    </message>
    <message>
        <source>udev&apos;s device announcements cannot be received</source>
        <translation>Die Gerätemeldungen von udev können nicht empfangen werden</translation>
    </message>
</context>
<context>
    <name>capbDescription</name>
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
    <name>data1Description</name>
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
        <source>Device Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Hardware Revision</source>
        <translation>Hardware-Revision</translation>
    </message>
    <message>
        <source>Firmware Revision</source>
        <translation>Firmware-Revision</translation>
    </message>
    <message>
        <source>Software Revision</source>
        <translation>Software-Revision</translation>
    </message>
</context>
</TS>
