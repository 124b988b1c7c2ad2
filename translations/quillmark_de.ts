<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AtomicFile</name>
    <message>
        <source>no space left on the device</source>
        <translation>kein Platz mehr auf dem Datenträger</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>das Speicherkontingent ist aufgebraucht</translation>
    </message>
    <message>
        <source>%1 (the link leads to %2)</source>
        <translation>%1 (die Verknüpfung führt zu %2)</translation>
    </message>
    <message>
        <source>%1: the symbolic links lead round in a loop; nothing was written</source>
        <translation>%1: die symbolischen Verknüpfungen führen im Kreis; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>%1: the symbolic link cannot be read</source>
        <translation>%1: die symbolische Verknüpfung kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 is %2, not a file; nothing was written</source>
        <translation>%1 ist %2, keine Datei; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>%1 changed while it was written; nothing was written</source>
        <translation>%1 wurde beim Schreiben geändert; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1 is the program&apos;s own file %2: writing there would destroy your records; nothing was written. Choose another name or folder.</source>
        <translation>%1 ist die eigene Datei %2 des Programms: dort zu schreiben würde Ihre Datensätze zerstören; nichts wurde geschrieben. Wählen Sie einen anderen Namen oder Ordner.</translation>
    </message>
</context>
<context>
    <name>BoardColumnModel</name>
    <message>
        <source>(no status)</source>
        <translation>(kein Status)</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <source>Stale</source>
        <translation>Stagnierend</translation>
    </message>
    <message>
        <source>1 card</source>
        <translation>1 Karte</translation>
    </message>
    <message>
        <source>%1 cards</source>
        <translation>%1 Karten</translation>
    </message>
    <message>
        <source>%1: %2, %3, weighted %4 at %5%</source>
        <translation>%1: %2, %3, gewichtet %4 bei %5 %</translation>
    </message>
    <message>
        <source>sale %1</source>
        <translation>geplanter Verkauf %1</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>weighted %1</source>
        <translation>gewichtet %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt; (%2)&lt;br&gt;%3&lt;br&gt;weighted %4 at %5%</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; (%2)&lt;br&gt;%3&lt;br&gt;gewichtet %4 bei %5 %</translation>
    </message>
    <message>
        <source>Pipeline Board</source>
        <translation>Pipeline-Board</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Save as &amp;Image...</source>
        <translation>Als &amp;Bild speichern...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Only &amp;overdue and stale</source>
        <translation>Nur &amp;überfällige und stagnierende</translation>
    </message>
    <message>
        <source>Total %1, weighted %2</source>
        <translation>Summe %1, gewichtet %2</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>&amp;Move to</source>
        <translation>&amp;Verschieben nach</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>%1 is not a table of text (it holds binary data).</source>
        <translation>%1 ist keine Texttabelle (die Datei enthält Binärdaten).</translation>
    </message>
    <message>
        <source>Row %1 has more than %2 fields: this is not a table.</source>
        <translation>Zeile %1 hat mehr als %2 Felder: Das ist keine Tabelle.</translation>
    </message>
    <message>
        <source>A quote opened in row %1 is never closed.</source>
        <translation>Ein in Zeile %1 geöffnetes Anführungszeichen wird nie geschlossen.</translation>
    </message>
    <message>
        <source>A field in row %1 is longer than %2 characters: this is not a table.</source>
        <translation>Ein Feld in Zeile %1 ist länger als %2 Zeichen: Das ist keine Tabelle.</translation>
    </message>
</context>
<context>
    <name>CustomerFrame</name>
    <message>
        <source>Customer, Prospect</source>
        <translation>Kunde, Interessent</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Show All Opportunities for All Prospects</source>
        <translation>Chancen aller Interessenten zeigen</translation>
    </message>
    <message>
        <source>Overlay: %1</source>
        <translation>Gruppe: %1</translation>
    </message>
    <message>
        <source>Overlay menu</source>
        <translation>Gruppenmenü</translation>
    </message>
</context>
<context>
    <name>DataFilesNotice</name>
    <message>
        <source>The data folder cannot be read:

%1

Nothing in it is listed, and nothing was written to it.</source>
        <translation>Der Datenordner kann nicht gelesen werden:

%1

Nichts daraus wird aufgelistet, und nichts wurde hineingeschrieben.</translation>
    </message>
    <message>
        <source>Some data files could not be opened:

%1

What they hold is not listed, and nothing was written to them.</source>
        <translation>Einige Datendateien konnten nicht geöffnet werden:

%1

Ihr Inhalt wird nicht aufgelistet, und nichts wurde hineingeschrieben.</translation>
    </message>
    <message>
        <source>There is no telephone book in this folder yet, so there are no customers to choose. The organiser program writes it; without it, import your contacts from a CSV or vCard file with the phone-book tool, then start again:

    quillmark-phonebook import &quot;%1&quot; contacts.csv</source>
        <translation>In diesem Ordner gibt es noch kein Telefonbuch, daher sind keine Kunden zu wählen. Das Organizer-Programm schreibt es; ohne dieses importieren Sie Ihre Kontakte aus einer CSV- oder vCard-Datei mit dem Telefonbuch-Werkzeug und starten dann erneut:

    quillmark-phonebook import &quot;%1&quot; contacts.csv</translation>
    </message>
    <message>
        <source>These data files were opened for reading only:

%1

What they hold is listed, but changes cannot be saved.</source>
        <translation>Diese Datendateien wurden nur zum Lesen geöffnet:

%1

Ihr Inhalt wird aufgelistet, aber Änderungen können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The folder keeps its data on a server; the window tries again by itself and lists what the server holds as soon as it answers.</source>
        <translation>Der Ordner hält seine Daten auf einem Server; das Fenster versucht es von selbst erneut und zeigt, was der Server hält, sobald er antwortet.</translation>
    </message>
</context>
<context>
    <name>DataFolderChoice</name>
    <message>
        <source>There is no folder %1.</source>
        <translation>Es gibt keinen Ordner %1.</translation>
    </message>
    <message>
        <source>Quillmark keeps the opportunities of the customers in your telephone book in a data folder.

Open a data folder you have, make a new one with a demo telephone book to try Quillmark, or make a new one and import your contacts into its telephone book.</source>
        <translation>Quillmark bewahrt die Verkaufschancen der Kunden Ihres Telefonbuchs in einem Datenordner auf.

Öffnen Sie einen vorhandenen Datenordner, legen Sie einen neuen mit einem Demo-Telefonbuch an, um Quillmark auszuprobieren, oder legen Sie einen neuen an und importieren Sie Ihre Kontakte in sein Telefonbuch.</translation>
    </message>
    <message>
        <source>Open Data Folder...</source>
        <translation>Datenordner öffnen...</translation>
    </message>
    <message>
        <source>New Folder with Demo Data...</source>
        <translation>Neuer Ordner mit Demodaten...</translation>
    </message>
    <message>
        <source>New Folder with My Contacts...</source>
        <translation>Neuer Ordner mit meinen Kontakten...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open Data Folder</source>
        <translation>Datenordner öffnen</translation>
    </message>
    <message>
        <source>Folder for the Demo Data</source>
        <translation>Ordner für die Demodaten</translation>
    </message>
    <message>
        <source>Folder for My Contacts</source>
        <translation>Ordner für meine Kontakte</translation>
    </message>
    <message>
        <source>Contacts to Import</source>
        <translation>Zu importierende Kontakte</translation>
    </message>
    <message>
        <source>Contacts (*.csv *.vcf *.vcard);;All files (*)</source>
        <translation>Kontakte (*.csv *.vcf *.vcard);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The folder %1 holds data already: choose an empty folder, or make one in the dialog.</source>
        <translation>Der Ordner %1 enthält bereits Daten: Wählen Sie einen leeren Ordner, oder legen Sie im Dialog einen an.</translation>
    </message>
</context>
<context>
    <name>DateCombo</name>
    <message>
        <source>Alt+Down or F4 opens the calendar.</source>
        <translation>Alt+Nach-unten oder F4 öffnet den Kalender.</translation>
    </message>
</context>
<context>
    <name>DatePresets</name>
    <message>
        <source>This Month</source>
        <translation>Dieser Monat</translation>
    </message>
    <message>
        <source>Next Month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>This Quarter</source>
        <translation>Dieses Quartal</translation>
    </message>
    <message>
        <source>Next Quarter</source>
        <translation>Nächstes Quartal</translation>
    </message>
    <message>
        <source>This Year</source>
        <translation>Dieses Jahr</translation>
    </message>
    <message>
        <source>Next 90 Days</source>
        <translation>Nächste 90 Tage</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
</context>
<context>
    <name>DeletedModel</name>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Deleted By</source>
        <translation>Gelöscht von</translation>
    </message>
</context>
<context>
    <name>DesktopLaunch</name>
    <message>
        <source>%1 names no program that can be started</source>
        <translation>%1 nennt kein Programm, das gestartet werden kann</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
</context>
<context>
    <name>EditorPanel</name>
    <message>
        <source>New Sales Opportunity</source>
        <translation>Neue Verkaufschance</translation>
    </message>
    <message>
        <source>Edit Sales Opportunity</source>
        <translation>Verkaufschance bearbeiten</translation>
    </message>
    <message>
        <source>Billable Amount</source>
        <translation>Abrechenbarer Betrag</translation>
    </message>
    <message>
        <source>Click the Drop Down Arrow to Select a date.
</source>
        <translation>Klicken Sie auf den Pfeil, um ein Datum zu wählen.
</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Save &amp;Record</source>
        <translation>Datensatz s&amp;peichern</translation>
    </message>
    <message>
        <source>Cance&amp;l</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>Customer, Prospect</source>
        <translation>Kunde, Interessent</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>Projekt-ID</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>Verkaufsstatus</translation>
    </message>
    <message>
        <source>Item Being Sold</source>
        <translation>Verkaufter Artikel</translation>
    </message>
    <message>
        <source>Item Qty</source>
        <translation>Menge</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Stückpreis</translation>
    </message>
    <message>
        <source>Item Amount</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>Estimated Sale Date</source>
        <translation>Geplanter Verkauf</translation>
    </message>
    <message>
        <source>The &apos;Pipe&apos; ( | ) character is a reserved character.</source>
        <translation>Der senkrechte Strich ( | ) ist ein reserviertes Zeichen.</translation>
    </message>
    <message>
        <source>This opportunity is no longer in the file; another program may have deleted it. The list is read again.</source>
        <translation>Diese Verkaufschance ist nicht mehr in der Datei; ein anderes Programm hat sie vielleicht gelöscht. Die Liste wird neu gelesen.</translation>
    </message>
    <message>
        <source>The opportunity could not be saved: %1</source>
        <translation>Die Verkaufschance konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Another user deleted this opportunity after you opened it.

Save as New stores what you typed as a new opportunity; Go Back returns to the editor.</source>
        <translation>Ein anderer Benutzer hat diese Verkaufschance gelöscht, nachdem Sie sie geöffnet hatten.

Als neu speichern legt Ihre Eingaben als neue Verkaufschance ab; Zurück kehrt in den Editor zurück.</translation>
    </message>
    <message>
        <source>Save as New</source>
        <translation>Als neu speichern</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Type the first letters of a name or press Alt+Down to choose from the telephone book.</source>
        <translation>Geben Sie die ersten Buchstaben eines Namens ein oder drücken Sie Alt+Pfeil nach unten, um aus dem Telefonbuch zu wählen.</translation>
    </message>
    <message>
        <source>Enter, or leaving the field, adds a new text to this list. Delete, with the whole entry selected, removes it; Ctrl+Z brings it back.</source>
        <translation>Eingabe oder das Verlassen des Feldes nimmt einen neuen Text in diese Liste auf. Entf bei ganz markiertem Eintrag entfernt ihn; Strg+Z holt ihn zurück.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was removed from the %2 list. Ctrl+Z in the field puts it back.</source>
        <translation>„%1“ wurde aus der Liste %2 entfernt. Strg+Z im Feld holt es zurück.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is back in the %2 list.</source>
        <translation>„%1“ ist wieder in der Liste %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not in the telephone book. Choose the customer from the list (Alt+Down opens it).</source>
        <translation>„%1“ steht nicht im Telefonbuch. Wählen Sie den Kunden aus der Liste (Alt+Pfeil nach unten öffnet sie).</translation>
    </message>
    <message>
        <source>Histor&amp;y...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
    <message>
        <source>Who changed this opportunity and when, with the earlier values (Ctrl+H)</source>
        <translation>Wer diese Verkaufschance wann geändert hat, mit den früheren Werten (Strg+H)</translation>
    </message>
    <message>
        <source>A new opportunity has no history yet.</source>
        <translation>Eine neue Verkaufschance hat noch keinen Verlauf.</translation>
    </message>
    <message>
        <source>This file keeps no history.</source>
        <translation>Diese Datei führt keinen Verlauf.</translation>
    </message>
    <message>
        <source>The history of this opportunity could not be read: %1</source>
        <translation>Der Verlauf dieser Verkaufschance konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Opportunity History</source>
        <translation>Verlauf der Verkaufschance</translation>
    </message>
    <message>
        <source>&amp;Changes to this opportunity, newest first:</source>
        <translation>Ä&amp;nderungen dieser Verkaufschance, neueste zuerst:</translation>
    </message>
    <message>
        <source>Put Back &amp;Value</source>
        <translation>Früheren &amp;Wert übernehmen</translation>
    </message>
    <message>
        <source>Puts the selected field&apos;s value before that change into the editor</source>
        <translation>Übernimmt den Wert des gewählten Feldes von vor dieser Änderung in den Editor</translation>
    </message>
    <message>
        <source>Restore &amp;Record</source>
        <translation>&amp;Datensatz wiederherstellen</translation>
    </message>
    <message>
        <source>Puts the whole opportunity as it was after the selected change into the editor</source>
        <translation>Übernimmt die ganze Verkaufschance, wie sie nach der gewählten Änderung war, in den Editor</translation>
    </message>
    <message>
        <source>No change of this opportunity is recorded.</source>
        <translation>Für diese Verkaufschance ist keine Änderung erfasst.</translation>
    </message>
    <message>
        <source>%1 is back in the editor as it was before the change of %2. Save Record stores it.</source>
        <translation>%1 steht wieder so im Editor wie vor der Änderung vom %2. Datensatz speichern legt es ab.</translation>
    </message>
    <message>
        <source>The opportunity as it was after the change of %1 is in the editor. Save Record stores it.</source>
        <translation>Die Verkaufschance steht so im Editor, wie sie nach der Änderung vom %1 war. Datensatz speichern legt sie ab.</translation>
    </message>
    <message>
        <source>Another user changed this opportunity after you opened it. Their changes and yours to other fields are both kept; these fields you both changed. Choose the value to keep for each.</source>
        <translation>Ein anderer Benutzer hat diese Verkaufschance geändert, nachdem Sie sie geöffnet haben. Seine und Ihre Änderungen an anderen Feldern bleiben beide erhalten; diese Felder haben Sie beide geändert. Wählen Sie für jedes den Wert, der bleiben soll.</translation>
    </message>
    <message>
        <source>What you typed in the fields not kept is on the clipboard.</source>
        <translation>Was Sie in den nicht übernommenen Feldern eingegeben hatten, liegt in der Zwischenablage.</translation>
    </message>
    <message>
        <source>Han&amp;d Over...</source>
        <translation>Überg&amp;eben...</translation>
    </message>
    <message>
        <source>Give this opportunity to another member of the team</source>
        <translation>Diese Verkaufschance einem anderen Mitglied des Teams übergeben</translation>
    </message>
    <message>
        <source>Owner: %1</source>
        <translation>Inhaber: %1</translation>
    </message>
    <message>
        <source>The opportunity could not be handed over: %1</source>
        <translation>Die Verkaufschance konnte nicht übergeben werden: %1</translation>
    </message>
    <message>
        <source>The opportunity now belongs to %1.</source>
        <translation>Die Verkaufschance gehört jetzt %1.</translation>
    </message>
</context>
<context>
    <name>FieldChoiceDialog</name>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>It was: %1</source>
        <translation>Vorher: %1</translation>
    </message>
    <message>
        <source>Keep theirs: %1</source>
        <translation>Seinen Wert behalten: %1</translation>
    </message>
    <message>
        <source>Keep theirs: %1 (changed by %2)</source>
        <translation>Seinen Wert behalten: %1 (geändert von %2)</translation>
    </message>
    <message>
        <source>Keep mine: %1</source>
        <translation>Meinen Wert behalten: %1</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Go Back</source>
        <translation>&amp;Zurück</translation>
    </message>
</context>
<context>
    <name>FilterFrame</name>
    <message>
        <source>Opportunity Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Date Range</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Future</source>
        <translation>Zukunft</translation>
    </message>
    <message>
        <source>Past</source>
        <translation>Früher</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Thru</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>Projekt-ID</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>Verkaufsstatus</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Choose a date range by name</source>
        <translation>Einen Zeitraum nach Namen wählen</translation>
    </message>
    <message>
        <source>An empty box is not read as a date</source>
        <translation>Ein leeres Feld wird nicht als Datum gelesen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not read as a date</source>
        <translation>„%1“ wurde nicht als Datum gelesen</translation>
    </message>
    <message>
        <source>, so the list is not filtered by date.
Type a date such as %1 or pick one from the drop-down.</source>
        <translation>, daher wird die Liste nicht nach Datum gefiltert.
Geben Sie ein Datum wie %1 ein oder wählen Sie eines aus der Liste.</translation>
    </message>
</context>
<context>
    <name>FrmCalendar</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Arrow keys move the day, Page Up and Page Down the month, Ctrl with them the year, T shows today, Enter chooses the day and Escape closes</source>
        <translation>Pfeiltasten wechseln den Tag, Bild auf und Bild ab den Monat, mit Strg das Jahr, T zeigt heute, Eingabe wählt den Tag und Esc schließt</translation>
    </message>
    <message>
        <source>Previous Year</source>
        <translation>Voriges Jahr</translation>
    </message>
    <message>
        <source>Previous Month</source>
        <translation>Voriger Monat</translation>
    </message>
    <message>
        <source>Next Month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Next Year</source>
        <translation>Nächstes Jahr</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
</context>
<context>
    <name>GridAccessible</name>
    <message>
        <source>Total row</source>
        <translation>Summenzeile</translation>
    </message>
</context>
<context>
    <name>GridModel</name>
    <message>
        <source>Customer/Prospect</source>
        <translation>Kunde/Interessent</translation>
    </message>
    <message>
        <source>Project Id</source>
        <translation>Projekt-ID</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>Menge</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Stückpreis</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Positionssumme</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Inhaber</translation>
    </message>
</context>
<context>
    <name>GridView</name>
    <message>
        <source>Grid</source>
        <translation>Tabelle</translation>
    </message>
</context>
<context>
    <name>HandOver</name>
    <message>
        <source>The team&apos;s members cannot be read: %1</source>
        <translation>Die Mitglieder des Teams können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The team has no other member to hand the opportunity to.</source>
        <translation>Das Team hat kein anderes Mitglied, dem die Verkaufschance übergeben werden kann.</translation>
    </message>
    <message>
        <source>Hand the %1 selected opportunities to:</source>
        <translation>Die %1 ausgewählten Verkaufschancen übergeben an:</translation>
    </message>
    <message>
        <source>Hand this opportunity to:</source>
        <translation>Diese Verkaufschance übergeben an:</translation>
    </message>
    <message>
        <source>Hand this opportunity of %1 to:</source>
        <translation>Diese Verkaufschance von %1 übergeben an:</translation>
    </message>
    <message>
        <source>You may not change this opportunity: it belongs to another member.</source>
        <translation>Sie dürfen diese Verkaufschance nicht ändern: sie gehört einem anderen Mitglied.</translation>
    </message>
    <message>
        <source>You may not change this opportunity: it belongs to %1</source>
        <translation>Sie dürfen diese Verkaufschance nicht ändern: sie gehört %1</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Wer</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
</context>
<context>
    <name>HistoryTexts</name>
    <message>
        <source>Customer, Prospect</source>
        <translation>Kunde, Interessent</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>Projekt-ID</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>Verkaufsstatus</translation>
    </message>
    <message>
        <source>Item Being Sold</source>
        <translation>Verkaufter Artikel</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Estimated Sale Date</source>
        <translation>Geplanter Verkauf</translation>
    </message>
    <message>
        <source>Item Qty</source>
        <translation>Menge</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Stückpreis</translation>
    </message>
    <message>
        <source>Item Amount</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschung</translation>
    </message>
    <message>
        <source>Undo Delete</source>
        <translation>Löschen rückgängig</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführung</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellung</translation>
    </message>
    <message>
        <source>(not recorded)</source>
        <translation>(nicht erfasst)</translation>
    </message>
    <message>
        <source>Hand-over</source>
        <translation>Übergabe</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Inhaber</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>Import Opportunities</source>
        <translation>Verkaufschancen importieren</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>&amp;Datei:</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>Durch&amp;suchen...</translation>
    </message>
    <message>
        <source>&amp;Delimiter:</source>
        <translation>&amp;Trennzeichen:</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Semikolon</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>E&amp;ncoding:</source>
        <translation>&amp;Kodierung:</translation>
    </message>
    <message>
        <source>S&amp;heet:</source>
        <translation>&amp;Blatt:</translation>
    </message>
    <message>
        <source>Read as:</source>
        <translation>Gelesen als:</translation>
    </message>
    <message>
        <source>Columns and the fields they fill:</source>
        <translation>Spalten und die Felder, die sie füllen:</translation>
    </message>
    <message>
        <source>Columns and the fields they fill</source>
        <translation>Spalten und die Felder, die sie füllen</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>&amp;Mode:</source>
        <translation>&amp;Modus:</translation>
    </message>
    <message>
        <source>Add every row as a new opportunity</source>
        <translation>Jede Zeile als neue Verkaufschance hinzufügen</translation>
    </message>
    <message>
        <source>Update the matching opportunities, add the rest</source>
        <translation>Passende Verkaufschancen aktualisieren, die übrigen hinzufügen</translation>
    </message>
    <message>
        <source>Update the matching opportunities only</source>
        <translation>Nur die passenden Verkaufschancen aktualisieren</translation>
    </message>
    <message>
        <source>Match &amp;on:</source>
        <translation>&amp;Abgleich über:</translation>
    </message>
    <message>
        <source>Record key</source>
        <translation>Datensatzschlüssel</translation>
    </message>
    <message>
        <source>Customer, item and date</source>
        <translation>Kunde, Artikel und Datum</translation>
    </message>
    <message>
        <source>&amp;Add customers the telephone book lacks</source>
        <translation>Im Telefonbuch fehlende Kunden &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Import the &amp;valid rows when some have errors</source>
        <translation>&amp;Gültige Zeilen importieren, wenn manche Fehler haben</translation>
    </message>
    <message>
        <source>The first rows as they would be stored:</source>
        <translation>Die ersten Zeilen, wie sie gespeichert würden:</translation>
    </message>
    <message>
        <source>The first rows as they would be stored</source>
        <translation>Die ersten Zeilen, wie sie gespeichert würden</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Customer/Prospect</source>
        <translation>Kunde/Interessent</translation>
    </message>
    <message>
        <source>Project Id</source>
        <translation>Projekt-ID</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>Menge</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Stückpreis</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Positionssumme</translation>
    </message>
    <message>
        <source>&amp;Rows with errors:</source>
        <translation>&amp;Zeilen mit Fehlern:</translation>
    </message>
    <message>
        <source>Rows with errors</source>
        <translation>Zeilen mit Fehlern</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>&amp;Save Rejected Rows...</source>
        <translation>Abgewiesene Zeilen s&amp;peichern...</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>Tables (*.csv *.txt *.tsv *.xlsx *.ods);;All files (*)</source>
        <translation>Tabellen (*.csv *.txt *.tsv *.xlsx *.ods);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Field for the column %1</source>
        <translation>Feld für die Spalte %1</translation>
    </message>
    <message>
        <source>New: %L1   Updated: %L2   Unchanged: %L3   Errors: %L4</source>
        <translation>Neu: %L1   Aktualisiert: %L2   Unverändert: %L3   Fehler: %L4</translation>
    </message>
    <message>
        <source>Cancelled: nothing was written.</source>
        <translation>Abgebrochen: Nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>update</source>
        <translation>aktualisieren</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>Row %L1: %2</source>
        <translation>Zeile %L1: %2</translation>
    </message>
    <message>
        <source>Save Rejected Rows</source>
        <translation>Abgewiesene Zeilen speichern</translation>
    </message>
    <message>
        <source>-rejected.csv</source>
        <translation>-abgewiesen.csv</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Die Datei konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>ImportLog</name>
    <message>
        <source>The list of imports is damaged: what the import %1 changed cannot be read.</source>
        <translation>Die Liste der Importe ist beschädigt: Was der Import %1 geändert hat, kann nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>ImportMapping</name>
    <message>
        <source>(skip)</source>
        <translation>(überspringen)</translation>
    </message>
    <message>
        <source>Record Key</source>
        <translation>Datensatzschlüssel</translation>
    </message>
    <message>
        <source>Customer, Prospect</source>
        <translation>Kunde, Interessent</translation>
    </message>
    <message>
        <source>Customer Key</source>
        <translation>Kundenschlüssel</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>Projekt-ID</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>Verkaufsstatus</translation>
    </message>
    <message>
        <source>Estimated Sale Date</source>
        <translation>Geplanter Verkauf</translation>
    </message>
    <message>
        <source>Item Being Sold</source>
        <translation>Verkaufter Artikel</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Item Qty</source>
        <translation>Menge</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Stückpreis</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Positionssumme</translation>
    </message>
</context>
<context>
    <name>ImportRow</name>
    <message>
        <source>%1: the &apos;Pipe&apos; ( | ) character is a reserved character.</source>
        <translation>%1: Der senkrechte Strich ( | ) ist ein reserviertes Zeichen.</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters.</source>
        <translation>%1 ist länger als %2 Zeichen.</translation>
    </message>
    <message>
        <source>%1 is not a date: %2</source>
        <translation>%1 ist kein Datum: %2</translation>
    </message>
    <message>
        <source>%1 is not an amount: %2</source>
        <translation>%1 ist kein Betrag: %2</translation>
    </message>
    <message>
        <source>Not a valid Item Amount.</source>
        <translation>Kein gültiger Betrag.</translation>
    </message>
    <message>
        <source>Qty times Unit Price does not fit an amount.</source>
        <translation>Menge mal Stückpreis passt in keinen Betrag.</translation>
    </message>
</context>
<context>
    <name>Importer</name>
    <message>
        <source>The file holds no table.</source>
        <translation>Die Datei enthält keine Tabelle.</translation>
    </message>
    <message>
        <source>Every date could be read either way: read day first, as your dates are.</source>
        <translation>Jedes Datum lässt sich auf beide Arten lesen: Es wird mit dem Tag zuerst gelesen, wie Sie Datumsangaben schreiben.</translation>
    </message>
    <message>
        <source>Every date could be read either way: read month first, as your dates are.</source>
        <translation>Jedes Datum lässt sich auf beide Arten lesen: Es wird mit dem Monat zuerst gelesen, wie Sie Datumsangaben schreiben.</translation>
    </message>
    <message>
        <source>The dates are written in both orders: dates that could be read either way are errors.</source>
        <translation>Die Datumsangaben stehen in beiden Reihenfolgen: Datumsangaben, die sich auf beide Arten lesen lassen, gelten als Fehler.</translation>
    </message>
    <message>
        <source>%1 can only be read: %2</source>
        <translation>%1 kann nur gelesen werden: %2</translation>
    </message>
    <message>
        <source>The telephone book %1 cannot be opened: %2</source>
        <translation>Das Telefonbuch %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The list of imports cannot be written: %1</source>
        <translation>Die Liste der Importe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>No customer in the telephone book has the key %1.</source>
        <translation>Kein Kunde im Telefonbuch hat den Schlüssel %1.</translation>
    </message>
    <message>
        <source>More than one customer in the telephone book is called %1.</source>
        <translation>Mehr als ein Kunde im Telefonbuch heißt %1.</translation>
    </message>
    <message>
        <source>No customer in the telephone book is called %1.</source>
        <translation>Kein Kunde im Telefonbuch heißt %1.</translation>
    </message>
    <message>
        <source>The customer %1 cannot be added to the telephone book: %2</source>
        <translation>Der Kunde %1 kann nicht ins Telefonbuch aufgenommen werden: %2</translation>
    </message>
    <message>
        <source>No opportunity matches this row.</source>
        <translation>Keine Verkaufschance passt zu dieser Zeile.</translation>
    </message>
    <message>
        <source>This opportunity is another member&apos;s: only they may change it.</source>
        <translation>Diese Verkaufschance gehört einem anderen Mitglied: Nur dieses darf sie ändern.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) have errors: nothing was imported.</source>
        <translation>
            <numerusform>%n Zeile hat Fehler: Nichts wurde importiert.</numerusform>
            <numerusform>%n Zeilen haben Fehler: Nichts wurde importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>The opportunities were imported, but the import cannot be undone: the list of imports cannot be written: %1</source>
        <translation>Die Verkaufschancen wurden importiert, aber der Import kann nicht rückgängig gemacht werden: Die Liste der Importe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The rows read cannot be read again: %1</source>
        <translation>Die gelesenen Zeilen können nicht erneut gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>OpportunityForm</name>
    <message>
        <source>Customer, Prospect must be supplied.</source>
        <translation>Kunde, Interessent muss angegeben werden.</translation>
    </message>
    <message>
        <source>Transaction Date must be supplied.</source>
        <translation>Das Datum muss angegeben werden.</translation>
    </message>
    <message>
        <source>Not a valid date.</source>
        <translation>Kein gültiges Datum.</translation>
    </message>
    <message>
        <source>Item being sold must be supplied.</source>
        <translation>Der verkaufte Artikel muss angegeben werden.</translation>
    </message>
    <message>
        <source>Not a valid Unit Price.</source>
        <translation>Kein gültiger Stückpreis.</translation>
    </message>
    <message>
        <source>Not a valid Item Amount.</source>
        <translation>Kein gültiger Betrag.</translation>
    </message>
</context>
<context>
    <name>OutboxDialog</name>
    <message>
        <source>Connecting to the server...</source>
        <translation>Verbindung zum Server wird hergestellt...</translation>
    </message>
    <message numerus="yes">
        <source>Copying the server&apos;s records for use offline: %n so far.</source>
        <translation>
            <numerusform>Die Datensätze des Servers werden für die Offline-Nutzung kopiert: bisher %n.</numerusform>
            <numerusform>Die Datensätze des Servers werden für die Offline-Nutzung kopiert: bisher %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Online: sending %n change(s) to the server...</source>
        <translation>
            <numerusform>Online: %n Änderung wird an den Server gesendet...</numerusform>
            <numerusform>Online: %n Änderungen werden an den Server gesendet...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the server to answer: %n change(s) to send.</source>
        <translation>
            <numerusform>Warten auf die Antwort des Servers: %n Änderung zu senden.</numerusform>
            <numerusform>Warten auf die Antwort des Servers: %n Änderungen zu senden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Online.</source>
        <translation>Online.</translation>
    </message>
    <message numerus="yes">
        <source>Offline: %n change(s) wait and go to the server when it answers.</source>
        <translation>
            <numerusform>Offline: %n Änderung wartet und geht an den Server, sobald er antwortet.</numerusform>
            <numerusform>Offline: %n Änderungen warten und gehen an den Server, sobald er antwortet.</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline: saving goes on; changes go to the server when it answers.</source>
        <translation>Offline: Speichern geht weiter; Änderungen gehen an den Server, sobald er antwortet.</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) need your answer (Waiting Changes).</source>
        <translation>
            <numerusform>%n Änderung braucht Ihre Antwort (Wartende Änderungen).</numerusform>
            <numerusform>%n Änderungen brauchen Ihre Antwort (Wartende Änderungen).</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting Changes</source>
        <translation>Wartende Änderungen</translation>
    </message>
    <message>
        <source>Changes not yet on the server</source>
        <translation>Änderungen, die noch nicht auf dem Server sind</translation>
    </message>
    <message>
        <source>Made</source>
        <translation>Gemacht</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stand</translation>
    </message>
    <message>
        <source>&amp;Answer...</source>
        <translation>&amp;Antworten...</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>Needs your answer: %1</source>
        <translation>Braucht Ihre Antwort: %1</translation>
    </message>
    <message>
        <source>Waiting for the server</source>
        <translation>Wartet auf den Server</translation>
    </message>
    <message>
        <source>Discard Change</source>
        <translation>Änderung verwerfen</translation>
    </message>
    <message>
        <source>Answer Change</source>
        <translation>Änderung beantworten</translation>
    </message>
    <message>
        <source>Yours: %1</source>
        <translation>Ihr Wert: %1</translation>
    </message>
    <message>
        <source>On the server: %1</source>
        <translation>Auf dem Server: %1</translation>
    </message>
    <message>
        <source>Copying the server&apos;s records for use offline: %1 of %2.</source>
        <translation>Die Datensätze des Servers werden für die Offline-Nutzung kopiert: %1 von %2.</translation>
    </message>
    <message>
        <source>about 1 second left</source>
        <translation>noch etwa 1 Sekunde</translation>
    </message>
    <message numerus="yes">
        <source>about %n seconds left</source>
        <translation>
            <numerusform>noch etwa %n Sekunde</numerusform>
            <numerusform>noch etwa %n Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n minutes left</source>
        <translation>
            <numerusform>noch etwa %n Minute</numerusform>
            <numerusform>noch etwa %n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Copying the server&apos;s records for use offline: %1 of %2, %3.</source>
        <translation>Die Datensätze des Servers werden für die Offline-Nutzung kopiert: %1 von %2, %3.</translation>
    </message>
    <message>
        <source>Opportunity</source>
        <translation>Verkaufschance</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Discard this change of %1? It never reaches the server, and the opportunity shows the server&apos;s version.</source>
        <translation>Diese Änderung an %1 verwerfen? Sie erreicht den Server nie, und die Verkaufschance zeigt die Fassung des Servers.</translation>
    </message>
    <message>
        <source>Another user deleted %1 after you changed it. Put your version back?</source>
        <translation>Ein anderer Benutzer hat %1 nach Ihrer Änderung gelöscht. Ihre Fassung wiederherstellen?</translation>
    </message>
    <message>
        <source>The server did not take your change of %1 (%2). Send it again?</source>
        <translation>Der Server hat Ihre Änderung an %1 nicht angenommen (%2). Erneut senden?</translation>
    </message>
    <message>
        <source>Another user changed %1 on the server while your change waited. Choose for each field:</source>
        <translation>Ein anderer Benutzer hat %1 auf dem Server geändert, während Ihre Änderung wartete. Wählen Sie für jedes Feld:</translation>
    </message>
</context>
<context>
    <name>PipelineChart</name>
    <message>
        <source>(no status)</source>
        <translation>(kein Status)</translation>
    </message>
    <message>
        <source>(no date)</source>
        <translation>(kein Datum)</translation>
    </message>
    <message>
        <source>%1 in 1 opportunity</source>
        <translation>%1 in 1 Verkaufschance</translation>
    </message>
    <message>
        <source>%1 in %2 opportunities</source>
        <translation>%1 in %2 Verkaufschancen</translation>
    </message>
    <message>
        <source>Sums by Sales Status</source>
        <translation>Summen nach Verkaufsstatus</translation>
    </message>
    <message>
        <source>Sums by month</source>
        <translation>Summen nach Monat</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Positionssumme</translation>
    </message>
    <message>
        <source>Pipeline Chart</source>
        <translation>Pipeline-Diagramm</translation>
    </message>
    <message>
        <source>Item Total by Sales Status</source>
        <translation>Positionssumme nach Verkaufsstatus</translation>
    </message>
    <message>
        <source>Item Total by month</source>
        <translation>Positionssumme nach Monat</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>Verkaufsstatus</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>An opportunity is being edited: the charts show the list as it stands, and a click on them chooses nothing until the editor is closed.</source>
        <translation>Eine Verkaufschance wird bearbeitet: Die Diagramme zeigen die Liste, wie sie ist, und ein Klick darauf wählt nichts, bis der Editor geschlossen ist.</translation>
    </message>
    <message>
        <source>Save Image...</source>
        <translation>Bild speichern...</translation>
    </message>
    <message>
        <source>Item Total by Sales Status: %1</source>
        <translation>Positionssumme nach Verkaufsstatus: %1</translation>
    </message>
    <message>
        <source>Item Total by month of the estimated sale date</source>
        <translation>Positionssumme nach Monat des voraussichtlichen Verkaufsdatums</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Diagramme</translation>
    </message>
</context>
<context>
    <name>PrefsDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Preferences ...</source>
        <translation>Einstellungen ...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Behavior</source>
        <translation>Verhalten</translation>
    </message>
    <message>
        <source>Go directly into &apos;New Opportunity&apos; Screen on Startup.</source>
        <translation>Beim Start direkt die Maske „Neue Verkaufschance“ öffnen.</translation>
    </message>
    <message>
        <source>When entering New Opportunities, stay in Screen until Cancel Button is clicked.</source>
        <translation>Beim Erfassen neuer Verkaufschancen in der Maske bleiben, bis Abbrechen geklickt wird.</translation>
    </message>
    <message>
        <source>Print SubTotals on Report</source>
        <translation>Zwischensummen im Bericht drucken</translation>
    </message>
    <message>
        <source>Retrieving Telephone Book Entries</source>
        <translation>Telefonbucheinträge anzeigen</translation>
    </message>
    <message>
        <source>Display LastName, FirstName</source>
        <translation>Nachname, Vorname anzeigen</translation>
    </message>
    <message>
        <source>Display Company</source>
        <translation>Firma anzeigen</translation>
    </message>
    <message>
        <source>Closed statuses (for Overdue):</source>
        <translation>Abgeschlossene Status (für Überfällig):</translation>
    </message>
    <message>
        <source>The statuses separated by commas, as in Won, Lost</source>
        <translation>Die Status durch Kommas getrennt, etwa Won, Lost</translation>
    </message>
    <message>
        <source>Closed statuses</source>
        <translation>Abgeschlossene Status</translation>
    </message>
    <message>
        <source>You will have to Restart this Talvane Plug-in for this change to take effect.</source>
        <translation>Diese Änderung wird erst nach einem Neustart dieses Talvane-Plug-ins wirksam.</translation>
    </message>
</context>
<context>
    <name>PresenceWatch</name>
    <message>
        <source>%1 since %2</source>
        <translation>%1 seit %2</translation>
    </message>
    <message>
        <source>Also open by %1</source>
        <translation>Auch geöffnet von %1</translation>
    </message>
</context>
<context>
    <name>QComboBox</name>
    <message>
        <source>Open the combo box selection popup</source>
        <translation>Auswahlliste des Kombinationsfelds öffnen</translation>
    </message>
</context>
<context>
    <name>RejectedRows</name>
    <message>
        <source>Row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search (Ctrl+F)</source>
        <translation>Suchen (Strg+F)</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <source>&amp;New Opportunity</source>
        <translation>&amp;Neue Chance</translation>
    </message>
    <message>
        <source>Ed&amp;it</source>
        <translation>Bearbe&amp;iten</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>D&amp;rucken</translation>
    </message>
    <message>
        <source>Sales Opportunity - New</source>
        <translation>Verkaufschance - Neu</translation>
    </message>
    <message>
        <source>Sales Opportunity - Edit</source>
        <translation>Verkaufschance - Bearbeiten</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Opportunities for all prospects</source>
        <translation>Verkaufschancen aller Interessenten</translation>
    </message>
    <message>
        <source>Opportunities for %1</source>
        <translation>Verkaufschancen für %1</translation>
    </message>
    <message>
        <source>The file %1 is damaged: only part of it can be read, so what is listed may be incomplete.

%2</source>
        <translation>Die Datei %1 ist beschädigt: Nur ein Teil kann gelesen werden, die Liste ist daher vielleicht unvollständig.

%2</translation>
    </message>
    <message>
        <source>%1 of the %2 selected opportunities could not be deleted: %3</source>
        <translation>%1 der %2 ausgewählten Verkaufschancen konnten nicht gelöscht werden: %3</translation>
    </message>
    <message>
        <source>%1 of the deleted opportunities could not be put back: %2</source>
        <translation>%1 der gelöschten Verkaufschancen konnten nicht wiederhergestellt werden: %2</translation>
    </message>
    <message>
        <source>No web browser could be started to show the manual, %1.</source>
        <translation>Es konnte kein Webbrowser gestartet werden, um das Handbuch %1 zu zeigen.</translation>
    </message>
    <message>
        <source>The manual is not installed: it belongs in %1.</source>
        <translation>Das Handbuch ist nicht installiert: Es gehört nach %1.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>Druck&amp;vorschau...</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <source>&amp;Microsoft Excel Worksheet</source>
        <translation>&amp;Microsoft-Excel-Arbeitsblatt</translation>
    </message>
    <message>
        <source>&amp;Lotus WKS File</source>
        <translation>&amp;Lotus-WKS-Datei</translation>
    </message>
    <message>
        <source>&amp;CSV File...</source>
        <translation>&amp;CSV-Datei...</translation>
    </message>
    <message>
        <source>Pre&amp;ferences</source>
        <translation>Ein&amp;stellungen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>&amp;Undo Delete</source>
        <translation>Löschen &amp;rückgängig</translation>
    </message>
    <message>
        <source>&amp;Columns</source>
        <translation>&amp;Spalten</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>S&amp;ortieren</translation>
    </message>
    <message>
        <source>&amp;Ascending</source>
        <translation>&amp;Aufsteigend</translation>
    </message>
    <message>
        <source>&amp;Descending</source>
        <translation>Ab&amp;steigend</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Pipeline &amp;Chart</source>
        <translation>Pipeline-&amp;Diagramm</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Overlay</source>
        <translation>&amp;Gruppe</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Now printing Page %1 of %2
on the %3</source>
        <translation>Seite %1 von %2 wird gedruckt
auf %3</translation>
    </message>
    <message>
        <source>The report could not be printed.</source>
        <translation>Der Bericht konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Composing pages...</source>
        <translation>Seiten werden gesetzt...</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Export CSV File</source>
        <translation>CSV-Datei exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Die Datei konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Save as Lotus File</source>
        <translation>Als Lotus-Datei speichern</translation>
    </message>
    <message>
        <source>Enter a valid Filename to save as.</source>
        <translation>Geben Sie einen gültigen Dateinamen zum Speichern ein.</translation>
    </message>
    <message>
        <source>Your file has been successfully saved.</source>
        <translation>Ihre Datei wurde gespeichert.</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Do you wish to start Microsoft Excel ??</source>
        <translation>Möchten Sie Microsoft Excel starten?</translation>
    </message>
    <message>
        <source>The worksheet could not be handed to the spreadsheet program: %1</source>
        <translation>Das Arbeitsblatt konnte nicht an die Tabellenkalkulation übergeben werden: %1</translation>
    </message>
    <message>
        <source>Save as Excel Workbook</source>
        <translation>Als Excel-Arbeitsmappe speichern</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx);;All files (*)</source>
        <translation>Excel-Arbeitsmappen (*.xlsx);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>The image could not be saved: %1</source>
        <translation>Das Bild konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>a new opportunity</source>
        <translation>eine neue Verkaufschance</translation>
    </message>
    <message>
        <source>a change to an opportunity</source>
        <translation>eine Änderung an einer Verkaufschance</translation>
    </message>
    <message>
        <source>Quillmark was ended while you were entering %1 (for %2), and what you typed was not saved.

Open it in the editor again?</source>
        <translation>Quillmark wurde beendet, während Sie %1 (für %2) erfassten, und Ihre Eingaben wurden nicht gespeichert.

Im Editor wieder öffnen?</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Not connected: %1. Trying again by itself; saving waits until then.</source>
        <translation>Nicht verbunden: %1. Neue Versuche laufen von selbst; gespeichert werden kann erst danach.</translation>
    </message>
    <message>
        <source>Closed without saving. Edit &gt; Reopen Unsaved Entry brings back what you typed.</source>
        <translation>Ohne Speichern geschlossen. Bearbeiten &gt; Ungespeicherte Eingabe wieder öffnen holt Ihre Eingaben zurück.</translation>
    </message>
    <message>
        <source>No unsaved entry is kept.</source>
        <translation>Keine ungespeicherte Eingabe vorhanden.</translation>
    </message>
    <message>
        <source>&amp;Reopen Unsaved Entry</source>
        <translation>Ungespeicherte Eingabe wieder &amp;öffnen</translation>
    </message>
    <message>
        <source>The deleted opportunities could not be read: %1</source>
        <translation>Die gelöschten Verkaufschancen konnten nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Deleted Opportunities</source>
        <translation>Gelöschte Verkaufschancen</translation>
    </message>
    <message>
        <source>&amp;Opportunities deleted in this folder, newest first:</source>
        <translation>&amp;Gelöschte Verkaufschancen dieses Ordners, neueste zuerst:</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Puts the selected opportunity back in the list</source>
        <translation>Stellt die gewählte Verkaufschance wieder in die Liste</translation>
    </message>
    <message>
        <source>No deleted opportunity is kept in this folder&apos;s history.</source>
        <translation>Der Verlauf dieses Ordners enthält keine gelöschte Verkaufschance.</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>The opportunity could not be restored: %1</source>
        <translation>Die Verkaufschance konnte nicht wiederhergestellt werden: %1</translation>
    </message>
    <message>
        <source>Restored %1 as a new opportunity: another one has its old key now.</source>
        <translation>%1 als neue Verkaufschance wiederhergestellt: Ihr alter Schlüssel gehört jetzt einer anderen.</translation>
    </message>
    <message>
        <source>Restored %1.</source>
        <translation>%1 wiederhergestellt.</translation>
    </message>
    <message>
        <source>Restore &amp;Deleted Opportunity...</source>
        <translation>Gelöschte Verkaufschance &amp;wiederherstellen...</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>Der Bericht konnte nicht gedruckt werden: %1</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Hand &amp;Over...</source>
        <translation>&amp;Übergeben...</translation>
    </message>
    <message>
        <source>%1 of the %2 opportunities could not be handed over: %3</source>
        <translation>%1 von %2 Verkaufschancen konnten nicht übergeben werden: %3</translation>
    </message>
    <message>
        <source>The opportunity now belongs to %1.</source>
        <translation>Die Verkaufschance gehört jetzt %1.</translation>
    </message>
    <message>
        <source>%1 opportunities now belong to %2.</source>
        <translation>%1 Verkaufschancen gehören jetzt %2.</translation>
    </message>
    <message>
        <source>&amp;Waiting Changes...</source>
        <translation>&amp;Wartende Änderungen...</translation>
    </message>
    <message>
        <source>Pipeline &amp;Stages...</source>
        <translation>Pipeline-&amp;Phasen...</translation>
    </message>
    <message>
        <source>The card was not moved: finish the opportunity in the editor first.</source>
        <translation>Die Karte wurde nicht verschoben: Schließen Sie zuerst die Verkaufschance im Editor ab.</translation>
    </message>
    <message>
        <source>Moved %1 to %2.</source>
        <translation>%1 nach %2 verschoben.</translation>
    </message>
    <message>
        <source>%1 could not be moved to %2: %3.</source>
        <translation>%1 konnte nicht nach %2 verschoben werden: %3.</translation>
    </message>
    <message>
        <source>Pipeline Board</source>
        <translation>Pipeline-Board</translation>
    </message>
    <message>
        <source>The stages could not be saved: %1</source>
        <translation>Die Phasen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Imported: %L1 new, %L2 updated, %L3 unchanged; %L4 rows with errors left out.</source>
        <translation>Importiert: %L1 neu, %L2 aktualisiert, %L3 unverändert; %L4 Zeilen mit Fehlern ausgelassen.</translation>
    </message>
    <message>
        <source>%1, %2 by %3: %L4 new, %L5 updated</source>
        <translation>%1, %2 von %3: %L4 neu, %L5 aktualisiert</translation>
    </message>
    <message>
        <source>There is no import to undo.</source>
        <translation>Es gibt keinen Import, der rückgängig gemacht werden kann.</translation>
    </message>
    <message>
        <source>Undo Import</source>
        <translation>Import rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Import to undo:</source>
        <translation>Rückgängig zu machender &amp;Import:</translation>
    </message>
    <message>
        <source>The import could not be undone: %1</source>
        <translation>Der Import konnte nicht rückgängig gemacht werden: %1</translation>
    </message>
    <message>
        <source>%L1 opportunities removed, %L2 put back as they were.</source>
        <translation>%L1 Verkaufschancen entfernt, %L2 auf ihren früheren Stand zurückgesetzt.</translation>
    </message>
    <message>
        <source>Kept, because they changed since the import:</source>
        <translation>Behalten, weil sie seit dem Import geändert wurden:</translation>
    </message>
    <message>
        <source>&amp;Import Opportunities...</source>
        <translation>Verkaufschancen &amp;importieren...</translation>
    </message>
    <message>
        <source>U&amp;ndo Import...</source>
        <translation>Import &amp;rückgängig machen...</translation>
    </message>
    <message>
        <source>Pipeline &amp;Board</source>
        <translation>Pipeline-&amp;Board</translation>
    </message>
</context>
<context>
    <name>ReportPreview</name>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Vorige Seite</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>&amp;Seite</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Seitenzahl</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>D&amp;rucken...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Page view</source>
        <translation>Seitenansicht</translation>
    </message>
</context>
<context>
    <name>ReportTable</name>
    <message>
        <source>SubTotal for: </source>
        <translation>Zwischensumme für: </translation>
    </message>
    <message>
        <source>; Date Range: </source>
        <translation>; Zeitraum: </translation>
    </message>
    <message>
        <source> thru </source>
        <translation> bis </translation>
    </message>
    <message>
        <source>Page %d (Printed on: </source>
        <translation>Seite %d (Gedruckt am: </translation>
    </message>
</context>
<context>
    <name>RowCommands</name>
    <message>
        <source>You are about to permenently delete the selected record(s).  Is this really what you want to do?</source>
        <translation>Sie sind dabei, die ausgewählten Datensätze endgültig zu löschen.  Wollen Sie das wirklich?</translation>
    </message>
    <message>
        <source>1 opportunity and the total row copied</source>
        <translation>1 Verkaufschance und die Summenzeile kopiert</translation>
    </message>
    <message>
        <source>%1 opportunities and the total row copied</source>
        <translation>%1 Verkaufschancen und die Summenzeile kopiert</translation>
    </message>
    <message>
        <source>1 opportunity copied</source>
        <translation>1 Verkaufschance kopiert</translation>
    </message>
    <message>
        <source>%1 opportunities copied</source>
        <translation>%1 Verkaufschancen kopiert</translation>
    </message>
    <message>
        <source>No opportunity is selected</source>
        <translation>Keine Verkaufschance ist ausgewählt</translation>
    </message>
</context>
<context>
    <name>SheetBook</name>
    <message>
        <source>%1 cannot be created</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>Sorting</name>
    <message>
        <source>Total ...</source>
        <translation>Summe ...</translation>
    </message>
    <message>
        <source>1 opportunity</source>
        <translation>1 Verkaufschance</translation>
    </message>
    <message>
        <source>%1 opportunities</source>
        <translation>%1 Verkaufschancen</translation>
    </message>
    <message>
        <source>, total </source>
        <translation>, Summe </translation>
    </message>
</context>
<context>
    <name>SpreadsheetLink</name>
    <message>
        <source>Excel Launch Failed.  Please check your File Association or try re-installing EXCEL</source>
        <translation>Excel konnte nicht gestartet werden.  Bitte prüfen Sie die Dateizuordnung oder installieren Sie EXCEL neu.</translation>
    </message>
</context>
<context>
    <name>StageFile</name>
    <message>
        <source>the stages may be changed only by those who may write</source>
        <translation>die Phasen dürfen nur von denen geändert werden, die schreiben dürfen</translation>
    </message>
</context>
<context>
    <name>StagesDialog</name>
    <message>
        <source>Pipeline Stages</source>
        <translation>Pipeline-Phasen</translation>
    </message>
    <message>
        <source>&amp;Stages in the order of the board&apos;s columns:</source>
        <translation>&amp;Phasen in der Reihenfolge der Spalten des Boards:</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>Verkaufsstatus</translation>
    </message>
    <message>
        <source>Probability %</source>
        <translation>Wahrscheinlichkeit %</translation>
    </message>
    <message>
        <source>Closes as</source>
        <translation>Abschluss als</translation>
    </message>
    <message>
        <source>Stale after days</source>
        <translation>Stagnierend nach Tagen</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>New status</source>
        <translation>Neuer Status</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>&amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>Only those who may write to this folder may change its stages.</source>
        <translation>Nur wer in diesen Ordner schreiben darf, kann seine Phasen ändern.</translation>
    </message>
    <message>
        <source>Probability of %1</source>
        <translation>Wahrscheinlichkeit von %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>Won</source>
        <translation>Gewonnen</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Verloren</translation>
    </message>
    <message>
        <source>%1 closes as</source>
        <translation>Abschluss von %1 als</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>%1 stale after days</source>
        <translation>%1 stagnierend nach Tagen</translation>
    </message>
</context>
<context>
    <name>TableFile</name>
    <message>
        <source>sheet %1</source>
        <translation>Blatt %1</translation>
    </message>
    <message>
        <source>semicolon</source>
        <translation>Semikolon</translation>
    </message>
    <message>
        <source>tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>Windows-1252 (the bytes are not UTF-8)</source>
        <translation>Windows-1252 (die Bytes sind kein UTF-8)</translation>
    </message>
</context>
<context>
    <name>WorkbookReader</name>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>%1 is not a workbook (it cannot be read as one).</source>
        <translation>%1 ist keine Arbeitsmappe (die Datei lässt sich nicht als solche lesen).</translation>
    </message>
    <message>
        <source>%1 has no sheets.</source>
        <translation>%1 hat keine Blätter.</translation>
    </message>
    <message>
        <source>%1 has no sheet %2.</source>
        <translation>%1 hat kein Blatt %2.</translation>
    </message>
    <message>
        <source>The workbook&apos;s part %1 cannot be read.</source>
        <translation>Der Teil %1 der Arbeitsmappe kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The spreadsheet&apos;s content.xml cannot be read.</source>
        <translation>Die content.xml der Tabelle kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The spreadsheet&apos;s content.xml is damaged: %1</source>
        <translation>Die content.xml der Tabelle ist beschädigt: %1</translation>
    </message>
    <message>
        <source>The sheet %1 cannot be read.</source>
        <translation>Das Blatt %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The sheet %1 is damaged: %2</source>
        <translation>Das Blatt %1 ist beschädigt: %2</translation>
    </message>
    <message>
        <source>Row %1 has more than %2 columns: this is not a table.</source>
        <translation>Zeile %1 hat mehr als %2 Spalten: Das ist keine Tabelle.</translation>
    </message>
</context>
<context>
    <name>WorksheetFile</name>
    <message>
        <source>The list has %1 opportunities; a Lotus worksheet holds at most %2. Nothing was written.</source>
        <translation>Die Liste hat %1 Verkaufschancen; ein Lotus-Arbeitsblatt fasst höchstens %2. Nichts wurde geschrieben.</translation>
    </message>
</context>
</TS>
