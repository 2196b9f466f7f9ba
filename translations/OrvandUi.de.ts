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
    <message>
        <source>No radio adapter answers. Plug in the USB radio adapter; it is taken into use as soon as it is there.</source>
        <translation>Kein Funkadapter antwortet. Stecken Sie den USB-Funkadapter ein; er wird verwendet, sobald er da ist.</translation>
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
    <message>
        <source>Find devices automatically</source>
        <translation>Geräte automatisch finden</translation>
    </message>
    <message>
        <source>Lists devices that are plugged in or come into reach and drops those that go, without a search</source>
        <translation>Zeigt Geräte, die eingesteckt werden oder in Reichweite kommen, und entfernt die, die gehen, ohne Suche</translation>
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
    <name>Orvand::OutputClipboard</name>
    <message>
        <source>Copied %1 data to the clipboard</source>
        <translation>%1-Daten in die Zwischenablage kopiert</translation>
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
    <message>
        <source>Nothing saved: there are no data</source>
        <translation>Nichts gespeichert: Es liegen keine Daten vor</translation>
    </message>
    <message>
        <source>Saved %1 data to %2</source>
        <translation>%1-Daten in %2 gespeichert</translation>
    </message>
    <message>
        <source>Saving %1 data to %2 failed: %3</source>
        <translation>Speichern der %1-Daten in %2 fehlgeschlagen: %3</translation>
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
    <name>Orvand::Protocol</name>
    <message>
        <source>Can&apos;t write the protocol to %1: %2</source>
        <translation>Das Protokoll kann nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Saved the protocol to %1</source>
        <translation>Protokoll nach %1 gespeichert</translation>
    </message>
    <message>
        <source>Can&apos;t write the protocol to %1.</source>
        <translation>Das Protokoll kann nicht nach %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>%1: Protocol: %2.</source>
        <translation>%1: Protokoll: %2.</translation>
    </message>
</context>
<context>
    <name>Orvand::ProtocolCollector</name>
    <message>
        <source>serial number %1</source>
        <translation>Seriennummer %1</translation>
    </message>
    <message>
        <source>firmware %1</source>
        <translation>Firmware %1</translation>
    </message>
    <message>
        <source>Fuel</source>
        <translation>Brennstoff</translation>
    </message>
</context>
<context>
    <name>Orvand::ProtocolDocument</name>
    <message>
        <source>Phone: %1</source>
        <translation>Telefon: %1</translation>
    </message>
    <message>
        <source>E-mail: %1</source>
        <translation>E-Mail: %1</translation>
    </message>
    <message>
        <source>Measurement protocol</source>
        <translation>Messprotokoll</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Kunde</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Messort</translation>
    </message>
    <message>
        <source>Appliance</source>
        <translation>Feuerstätte</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Bemerkung</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>Messgerät</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Messgröße</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Trend on %1 from %2 to %3</source>
        <translation>Verlauf am %1 von %2 bis %3</translation>
    </message>
    <message>
        <source>Trend from %1 to %2</source>
        <translation>Verlauf von %1 bis %2</translation>
    </message>
    <message>
        <source>Date, signature of the technician</source>
        <translation>Datum, Unterschrift des Technikers</translation>
    </message>
    <message>
        <source>Date, signature of the customer</source>
        <translation>Datum, Unterschrift des Kunden</translation>
    </message>
    <message>
        <source>Printed %1</source>
        <translation>Gedruckt %1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>The protocol could not be laid out.</source>
        <translation>Das Protokoll konnte nicht gesetzt werden.</translation>
    </message>
</context>
<context>
    <name>Orvand::ProtocolWidget</name>
    <message>
        <source>Protocol...</source>
        <translation>Protokoll...</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Print the measurement or save it as PDF</source>
        <translation>Die Messung drucken oder als PDF speichern</translation>
    </message>
    <message>
        <source>Company:</source>
        <translation>Firma:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Anschrift:</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>Telefon:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Measurement protocol</source>
        <translation>Messprotokoll</translation>
    </message>
    <message>
        <source>Trend charts of the ticked values</source>
        <translation>Verlaufsdiagramme der angehakten Werte</translation>
    </message>
    <message>
        <source>Customer:</source>
        <translation>Kunde:</translation>
    </message>
    <message>
        <source>Customer&apos;s address:</source>
        <translation>Anschrift des Kunden:</translation>
    </message>
    <message>
        <source>Site:</source>
        <translation>Messort:</translation>
    </message>
    <message>
        <source>Site address:</source>
        <translation>Anschrift des Messorts:</translation>
    </message>
    <message>
        <source>Appliance or fireplace:</source>
        <translation>Feuerstätte oder Anlage:</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Bemerkung:</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>Als PDF speichern...</translation>
    </message>
    <message>
        <source>The protocol could not be printed.</source>
        <translation>Das Protokoll konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>No printer is installed.</source>
        <translation>Es ist kein Drucker eingerichtet.</translation>
    </message>
    <message>
        <source>Set up a printer in the system&apos;s settings, or save the protocol as PDF.</source>
        <translation>Richten Sie einen Drucker in den Systemeinstellungen ein oder speichern Sie das Protokoll als PDF.</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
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
    <name>Orvand::SingleInstance</name>
    <message>
        <source>The window of Telvix live ended before it answered.</source>
        <translation>Das Fenster von Telvix live wurde beendet, bevor es geantwortet hat.</translation>
    </message>
    <message>
        <source>It came from another user.</source>
        <translation>Sie kam von einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>It did not come in whole.</source>
        <translation>Sie kam nicht vollständig an.</translation>
    </message>
    <message>
        <source>It is malformed.</source>
        <translation>Sie ist fehlerhaft aufgebaut.</translation>
    </message>
    <message>
        <source>The window is busy with the request of another start.</source>
        <translation>Das Fenster bearbeitet schon die Anfrage eines anderen Starts.</translation>
    </message>
    <message>
        <source>The open window of Telvix live refused a request: %1</source>
        <translation>Das geöffnete Fenster von Telvix live hat eine Anfrage abgelehnt: %1</translation>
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
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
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
    <message>
        <source>%1, %2 to %3</source>
        <translation>%1, %2 bis %3</translation>
    </message>
    <message>
        <source>%1 %2 to %3 %4</source>
        <translation>%1 %2 bis %3 %4</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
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
