<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DataModelConverter</name>
    <message>
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>no output</source>
        <translation>keine Ausgabe</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>comma-separated values</source>
        <translation>kommagetrennte Werte</translation>
    </message>
    <message>
        <source>DATA1</source>
        <translation>DATA1</translation>
    </message>
    <message>
        <source>Orvand proprietary</source>
        <translation>Orvand-eigenes Format</translation>
    </message>
    <message>
        <source>ZIV</source>
        <translation>ZIV</translation>
    </message>
    <message>
        <source>german association of chimney sweeps</source>
        <translation>Bundesverband des Schornsteinfegerhandwerks</translation>
    </message>
</context>
<context>
    <name>Orvand::ConnectionControl</name>
    <message>
        <source>No radio adapter answers. Plug in the USB radio adapter, then press &quot;Reset connections&quot;.</source>
        <translation>Kein Funkadapter antwortet. Stecken Sie den USB-Funkadapter ein und drücken Sie dann „Verbindungen zurücksetzen“.</translation>
    </message>
    <message>
        <source>%1 is lost: %2. The program reopens it as soon as it is back.</source>
        <translation>%1 ist verloren: %2. Das Programm öffnet es wieder, sobald es zurück ist.</translation>
    </message>
</context>
<context>
    <name>Orvand::ConnectionControlWidget</name>
    <message>
        <source>Connection Type</source>
        <translation>Verbindungsart</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>Verbindungen zurücksetzen</translation>
    </message>
    <message>
        <source>Search for devices</source>
        <translation>Nach Geräten suchen</translation>
    </message>
</context>
<context>
    <name>Orvand::DataGroupWidget</name>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
</context>
<context>
    <name>Orvand::DataView</name>
    <message>
        <source>(ID %1)</source>
        <translation>(ID %1)</translation>
    </message>
    <message>
        <source>Device Informations</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source> (not current: received %1)</source>
        <translation> (nicht aktuell: empfangen %1)</translation>
    </message>
</context>
<context>
    <name>Orvand::DeviceControlWidget</name>
    <message>
        <source>Devices found</source>
        <translation>Gefundene Geräte</translation>
    </message>
</context>
<context>
    <name>Orvand::OutputClipboardWidget</name>
    <message>
        <source>Copy to clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
</context>
<context>
    <name>Orvand::OutputFileChooser</name>
    <message>
        <source>measurement</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Can&apos;t write to file %1.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Saving data to file %1 succeeded.</source>
        <translation>Die Daten wurden in der Datei %1 gespeichert.</translation>
    </message>
    <message>
        <source>Saving data succeeded.</source>
        <translation>Die Daten wurden gespeichert.</translation>
    </message>
    <message>
        <source>There are no data to save.</source>
        <translation>Es sind keine Daten zum Speichern vorhanden.</translation>
    </message>
</context>
<context>
    <name>Orvand::OutputFileChooserWidget</name>
    <message>
        <source>Save to file</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>File output options</source>
        <translation>Optionen der Dateiausgabe</translation>
    </message>
    <message>
        <source>Autogenerate filename</source>
        <translation>Dateinamen automatisch erzeugen</translation>
    </message>
</context>
<context>
    <name>Orvand::OutputFormatChooserWidget</name>
    <message>
        <source>Output format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>Orvand::OutputPreviewWidget</name>
    <message>
        <source>Output Preview</source>
        <translation>Ausgabevorschau</translation>
    </message>
</context>
<context>
    <name>Orvand::RawDataViewWidget</name>
    <message>
        <source>Raw Data</source>
        <translation>Rohdaten</translation>
    </message>
</context>
<context>
    <name>Orvand::SingleDataWidget</name>
    <message>
        <source>%1: %2%3</source>
        <translation>%1: %2%3</translation>
    </message>
</context>
<context>
    <name>Orvand::StatusView</name>
    <message>
        <source>%1: </source>
        <translation>%1: </translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source> %1:</source>
        <translation> %1:</translation>
    </message>
    <message>
        <source> %1...</source>
        <translation> %1 ...</translation>
    </message>
    <message>
        <source> %1</source>
        <translation> %1</translation>
    </message>
    <message>
        <source> failed (ERROR: %1).</source>
        <translation> fehlgeschlagen (FEHLER: %1).</translation>
    </message>
    <message>
        <source> succeed.</source>
        <translation> erfolgreich.</translation>
    </message>
    <message>
        <source> %1.</source>
        <translation> %1.</translation>
    </message>
    <message numerus="yes">
        <source>Received %n byte(s)</source>
        <translation>
            <numerusform>%n Byte empfangen</numerusform>
            <numerusform>%n Bytes empfangen</numerusform>
        </translation>
    </message>
    <message>
        <source>Data packages received/requested: %1/%2</source>
        <translation>Datenpakete empfangen/angefordert: %1/%2</translation>
    </message>
    <message numerus="yes">
        <source> (repeated %n times)</source>
        <translation>
            <numerusform> (%n-mal wiederholt)</numerusform>
            <numerusform> (%n-mal wiederholt)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Orvand::StatusViewWidget</name>
    <message>
        <source>Status messages</source>
        <translation>Statusmeldungen</translation>
    </message>
</context>
<context>
    <name>Orvand::TrendView</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>The picture could not be encoded.</source>
        <translation>Das Bild konnte nicht kodiert werden.</translation>
    </message>
    <message>
        <source>trend</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Can&apos;t write to file %1.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
</context>
<context>
    <name>Orvand::TrendViewWidget</name>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Save plot as PNG...</source>
        <translation>Diagramme als PNG speichern...</translation>
    </message>
    <message>
        <source>Save series as CSV...</source>
        <translation>Messreihen als CSV speichern...</translation>
    </message>
    <message>
        <source>Shown values:</source>
        <translation>Angezeigte Werte:</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
</context>
</TS>
