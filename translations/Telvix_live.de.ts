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
    <message>
        <source>Displays information about this program.</source>
        <translation>Zeigt Informationen über dieses Programm an.</translation>
    </message>
    <message>
        <source>Displays additional debug informations. There should usually be no need to use this option.</source>
        <translation>Zeigt zusätzliche Informationen zur Fehlersuche an. Diese Option wird normalerweise nicht benötigt.</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>Zeigt diese Hilfe an.</translation>
    </message>
    <message>
        <source>Sets output file name and/or output directory to &lt;file&gt;. &lt;file&gt; can contain a file name or a directory or both. If &lt;file&gt; is not empty, the option &quot;--outputfile-usereditable&quot; is set to &quot;false&quot;. If furthermore &lt;file&gt; is not a directory, the option &quot;--outputfilename-autogenerate&quot; is set to &quot;false&quot; too. This behaviour can be overridden by setting these options explicitly.</source>
        <translation>Legt Namen und/oder Verzeichnis der Ausgabedatei auf &lt;file&gt; fest. &lt;file&gt; kann einen Dateinamen, ein Verzeichnis oder beides enthalten. Ist &lt;file&gt; nicht leer, wird die Option &quot;--outputfile-usereditable&quot; auf &quot;false&quot; gesetzt. Ist &lt;file&gt; außerdem kein Verzeichnis, wird auch die Option &quot;--outputfilename-autogenerate&quot; auf &quot;false&quot; gesetzt. Werden diese Optionen ausdrücklich angegeben, gelten ihre Werte.</translation>
    </message>
    <message>
        <source>Allows changing output file name and output directory from application. Default value is &quot;true&quot;.</source>
        <translation>Erlaubt, Namen und Verzeichnis der Ausgabedatei im Programm zu ändern. Vorgabewert ist &quot;true&quot;.</translation>
    </message>
    <message>
        <source>Autogenerates output file names. Does not modify a given output directory. Default value is &quot;true&quot;.</source>
        <translation>Erzeugt die Namen der Ausgabedateien automatisch. Ein angegebenes Ausgabeverzeichnis bleibt unverändert. Vorgabewert ist &quot;true&quot;.</translation>
    </message>
    <message>
        <source>Sets custom base name for autogenerated output file names.</source>
        <translation>Legt einen eigenen Grundnamen für automatisch erzeugte Dateinamen fest.</translation>
    </message>
    <message>
        <source>Sets custom extension for autogenerated output file names.</source>
        <translation>Legt eine eigene Endung für automatisch erzeugte Dateinamen fest.</translation>
    </message>
    <message>
        <source>Sets output format. Allowed output formats are: %1. If a valid output format is given, the option &quot;--outputformat-usereditable&quot; is set to &quot;false&quot;. This behaviour can be overridden by setting this option explicitly.</source>
        <translation>Legt das Ausgabeformat fest. Erlaubte Ausgabeformate sind: %1. Ist ein gültiges Ausgabeformat angegeben, wird die Option &quot;--outputformat-usereditable&quot; auf &quot;false&quot; gesetzt. Wird diese Option ausdrücklich angegeben, gilt ihr Wert.</translation>
    </message>
    <message>
        <source>Allows changing output format from application. Default value is &quot;true&quot;.</source>
        <translation>Erlaubt, das Ausgabeformat im Programm zu ändern. Vorgabewert ist &quot;true&quot;.</translation>
    </message>
    <message>
        <source>The value &quot;%1&quot; of the option --%2 is neither true nor false.</source>
        <translation>Der Wert &quot;%1&quot; der Option --%2 ist weder true noch false.</translation>
    </message>
    <message>
        <source>The program that asked for a capture ended before the save.</source>
        <translation>Das Programm, das eine Erfassung angefordert hat, wurde vor dem Speichern beendet.</translation>
    </message>
    <message>
        <source>The capture for another program ended with the save.</source>
        <translation>Die Erfassung für ein anderes Programm endete mit dem Speichern.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>The open window takes no option --%1.</source>
        <translation>Das geöffnete Fenster nimmt keine Option --%1 an.</translation>
    </message>
    <message>
        <source>of your choice</source>
        <translation>nach Ihrer Wahl</translation>
    </message>
    <message>
        <source>A capture for another program: format %1, file %2. One save ends it.</source>
        <translation>Eine Erfassung für ein anderes Programm: Format %1, Datei %2. Ein Speichern beendet sie.</translation>
    </message>
    <message>
        <source>The capture for another program was dismissed.</source>
        <translation>Die Erfassung für ein anderes Programm wurde verworfen.</translation>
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
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
