<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
</context>
</TS>
