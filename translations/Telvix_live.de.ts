<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TelvixLive</name>
    <message>
        <source>Displays and exports live data from Orvand measurement devices.</source>
        <translation>Zeigt und exportiert Live-Daten von Orvand-Messgeräten.</translation>
    </message>
    <message>
        <source>Program version: </source>
        <translation>Programmversion: </translation>
    </message>
    <message>
        <source>Copyright: </source>
        <translation>Copyright: </translation>
    </message>
    <message>
        <source>Email: </source>
        <translation>E-Mail: </translation>
    </message>
    <message>
        <source>Disclaimer:</source>
        <translation>Haftungsausschluss:</translation>
    </message>
    <message>
        <source>This program is provided as is, without warranty of any kind, express or implied. Use it at your own risk.</source>
        <translation>Dieses Programm wird ohne Gewähr und ohne jede ausdrückliche oder stillschweigende Garantie bereitgestellt. Die Nutzung erfolgt auf eigenes Risiko.</translation>
    </message>
    <message>
        <source>The values shown and exported by this program are copies of the data that the measurement device sent. They do not replace the device&apos;s own display and printout.</source>
        <translation>Die angezeigten und exportierten Werte sind Kopien der Daten, die das Messgerät gesendet hat. Sie ersetzen nicht die Anzeige und den Ausdruck des Geräts.</translation>
    </message>
    <message>
        <source>Check every exported measurement before you pass it on or base a decision on it.</source>
        <translation>Prüfen Sie jede exportierte Messung, bevor Sie sie weitergeben oder eine Entscheidung darauf stützen.</translation>
    </message>
    <message>
        <source>In no event shall the authors be liable for any claim, damages or other liability arising from the use of this program.</source>
        <translation>Die Autoren haften in keinem Fall für Ansprüche, Schäden oder sonstige Verpflichtungen, die aus der Nutzung dieses Programms entstehen.</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Application called with incorrect parameters.</source>
        <translation>Das Programm wurde mit fehlerhaften Parametern aufgerufen.</translation>
    </message>
    <message>
        <source>The requested output format &quot;%1&quot; is unknown.</source>
        <translation>Das angeforderte Ausgabeformat &quot;%1&quot; ist unbekannt.</translation>
    </message>
    <message>
        <source>Allowed output formats are: %1.</source>
        <translation>Erlaubte Ausgabeformate sind: %1.</translation>
    </message>
</context>
<context>
    <name>TelvixLiveWidget</name>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Output options</source>
        <translation>Ausgabeoptionen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Verlauf</translation>
    </message>
</context>
</TS>
