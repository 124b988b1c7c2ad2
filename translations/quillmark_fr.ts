<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AtomicFile</name>
    <message>
        <source>no space left on the device</source>
        <translation>plus d&apos;espace sur le périphérique</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>le quota disque est épuisé</translation>
    </message>
    <message>
        <source>%1 (the link leads to %2)</source>
        <translation>%1 (le lien mène à %2)</translation>
    </message>
    <message>
        <source>%1: the symbolic links lead round in a loop; nothing was written</source>
        <translation>%1 : les liens symboliques tournent en boucle ; rien n’a été écrit</translation>
    </message>
    <message>
        <source>%1: the symbolic link cannot be read</source>
        <translation>%1 : le lien symbolique ne peut pas être lu</translation>
    </message>
    <message>
        <source>%1 is %2, not a file; nothing was written</source>
        <translation>%1 est %2, pas un fichier ; rien n’a été écrit</translation>
    </message>
    <message>
        <source>%1 changed while it was written; nothing was written</source>
        <translation>%1 a changé pendant l’écriture ; rien n’a été écrit</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 n’a pas pu être écrit</translation>
    </message>
    <message>
        <source>%1 is the program&apos;s own file %2: writing there would destroy your records; nothing was written. Choose another name or folder.</source>
        <translation>%1 est le fichier %2 du programme lui-même : y écrire détruirait vos enregistrements ; rien n&apos;a été écrit. Choisissez un autre nom ou dossier.</translation>
    </message>
</context>
<context>
    <name>BoardColumnModel</name>
    <message>
        <source>(no status)</source>
        <translation>(sans état)</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>En retard</translation>
    </message>
    <message>
        <source>Stale</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>1 card</source>
        <translation>1 carte</translation>
    </message>
    <message>
        <source>%1 cards</source>
        <translation>%1 cartes</translation>
    </message>
    <message>
        <source>%1: %2, %3, weighted %4 at %5%</source>
        <translation>%1 : %2, %3, pondéré %4 à %5 %</translation>
    </message>
    <message>
        <source>sale %1</source>
        <translation>vente prévue le %1</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>weighted %1</source>
        <translation>pondéré %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt; (%2)&lt;br&gt;%3&lt;br&gt;weighted %4 at %5%</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; (%2)&lt;br&gt;%3&lt;br&gt;pondéré %4 à %5 %</translation>
    </message>
    <message>
        <source>Pipeline Board</source>
        <translation>Tableau du pipeline</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>Save as &amp;Image...</source>
        <translation>&amp;Enregistrer comme image...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Only &amp;overdue and stale</source>
        <translation>Seulement en &amp;retard et inactives</translation>
    </message>
    <message>
        <source>Total %1, weighted %2</source>
        <translation>Total %1, pondéré %2</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Move to</source>
        <translation>&amp;Déplacer vers</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 n’est pas un fichier.</translation>
    </message>
    <message>
        <source>%1 is not a table of text (it holds binary data).</source>
        <translation>%1 n’est pas un tableau de texte (il contient des données binaires).</translation>
    </message>
    <message>
        <source>Row %1 has more than %2 fields: this is not a table.</source>
        <translation>La ligne %1 a plus de %2 champs : ce n’est pas un tableau.</translation>
    </message>
    <message>
        <source>A quote opened in row %1 is never closed.</source>
        <translation>Un guillemet ouvert à la ligne %1 n’est jamais fermé.</translation>
    </message>
    <message>
        <source>A field in row %1 is longer than %2 characters: this is not a table.</source>
        <translation>Un champ de la ligne %1 dépasse %2 caractères : ce n’est pas un tableau.</translation>
    </message>
</context>
<context>
    <name>CustomerFrame</name>
    <message>
        <source>Customer, Prospect</source>
        <translation>Client, prospect</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Groupe</translation>
    </message>
    <message>
        <source>Show All Opportunities for All Prospects</source>
        <translation>Opportunités de tous les prospects</translation>
    </message>
    <message>
        <source>Overlay: %1</source>
        <translation>Groupe : %1</translation>
    </message>
    <message>
        <source>Overlay menu</source>
        <translation>Menu des groupes</translation>
    </message>
</context>
<context>
    <name>DataFilesNotice</name>
    <message>
        <source>The data folder cannot be read:

%1

Nothing in it is listed, and nothing was written to it.</source>
        <translation>Le dossier de données ne peut pas être lu :

%1

Rien n’en est listé, et rien n’y a été écrit.</translation>
    </message>
    <message>
        <source>Some data files could not be opened:

%1

What they hold is not listed, and nothing was written to them.</source>
        <translation>Certains fichiers de données n’ont pas pu être ouverts :

%1

Leur contenu n’est pas listé, et rien n’y a été écrit.</translation>
    </message>
    <message>
        <source>There is no telephone book in this folder yet, so there are no customers to choose. The organiser program writes it; without it, import your contacts from a CSV or vCard file with the phone-book tool, then start again:

    quillmark-phonebook import &quot;%1&quot; contacts.csv</source>
        <translation>Ce dossier n’a pas encore d’annuaire, il n’y a donc aucun client à choisir. Le programme organiseur l’écrit ; sans lui, importez vos contacts depuis un fichier CSV ou vCard avec l’outil d’annuaire, puis relancez :

    quillmark-phonebook import &quot;%1&quot; contacts.csv</translation>
    </message>
    <message>
        <source>These data files were opened for reading only:

%1

What they hold is listed, but changes cannot be saved.</source>
        <translation>Ces fichiers de données ont été ouverts en lecture seule :

%1

Leur contenu est listé, mais les modifications ne peuvent pas être enregistrées.</translation>
    </message>
    <message>
        <source>The folder keeps its data on a server; the window tries again by itself and lists what the server holds as soon as it answers.</source>
        <translation>Le dossier garde ses données sur un serveur ; la fenêtre réessaie d’elle-même et affiche ce que contient le serveur dès qu’il répond.</translation>
    </message>
</context>
<context>
    <name>DataFolderChoice</name>
    <message>
        <source>There is no folder %1.</source>
        <translation>Le dossier %1 n’existe pas.</translation>
    </message>
    <message>
        <source>Quillmark keeps the opportunities of the customers in your telephone book in a data folder.

Open a data folder you have, make a new one with a demo telephone book to try Quillmark, or make a new one and import your contacts into its telephone book.</source>
        <translation>Quillmark conserve les opportunités des clients de votre annuaire dans un dossier de données.

Ouvrez un dossier de données existant, créez-en un nouveau avec un annuaire de démonstration pour essayer Quillmark, ou créez-en un nouveau et importez vos contacts dans son annuaire.</translation>
    </message>
    <message>
        <source>Open Data Folder...</source>
        <translation>Ouvrir un dossier de données...</translation>
    </message>
    <message>
        <source>New Folder with Demo Data...</source>
        <translation>Nouveau dossier avec données de démonstration...</translation>
    </message>
    <message>
        <source>New Folder with My Contacts...</source>
        <translation>Nouveau dossier avec mes contacts...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Open Data Folder</source>
        <translation>Ouvrir un dossier de données</translation>
    </message>
    <message>
        <source>Folder for the Demo Data</source>
        <translation>Dossier pour les données de démonstration</translation>
    </message>
    <message>
        <source>Folder for My Contacts</source>
        <translation>Dossier pour mes contacts</translation>
    </message>
    <message>
        <source>Contacts to Import</source>
        <translation>Contacts à importer</translation>
    </message>
    <message>
        <source>Contacts (*.csv *.vcf *.vcard);;All files (*)</source>
        <translation>Contacts (*.csv *.vcf *.vcard);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The folder %1 holds data already: choose an empty folder, or make one in the dialog.</source>
        <translation>Le dossier %1 contient déjà des données : choisissez un dossier vide, ou créez-en un dans la boîte de dialogue.</translation>
    </message>
</context>
<context>
    <name>DateCombo</name>
    <message>
        <source>Alt+Down or F4 opens the calendar.</source>
        <translation>Alt+Bas ou F4 ouvre le calendrier.</translation>
    </message>
</context>
<context>
    <name>DatePresets</name>
    <message>
        <source>This Month</source>
        <translation>Ce mois-ci</translation>
    </message>
    <message>
        <source>Next Month</source>
        <translation>Mois prochain</translation>
    </message>
    <message>
        <source>This Quarter</source>
        <translation>Ce trimestre</translation>
    </message>
    <message>
        <source>Next Quarter</source>
        <translation>Trimestre prochain</translation>
    </message>
    <message>
        <source>This Year</source>
        <translation>Cette année</translation>
    </message>
    <message>
        <source>Next 90 Days</source>
        <translation>90 prochains jours</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>En retard</translation>
    </message>
</context>
<context>
    <name>DeletedModel</name>
    <message>
        <source>Deleted</source>
        <translation>Supprimée</translation>
    </message>
    <message>
        <source>Deleted By</source>
        <translation>Supprimée par</translation>
    </message>
</context>
<context>
    <name>DesktopLaunch</name>
    <message>
        <source>%1 names no program that can be started</source>
        <translation>%1 ne désigne aucun programme pouvant être lancé</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 n’a pas pu être lancé : %2</translation>
    </message>
</context>
<context>
    <name>EditorPanel</name>
    <message>
        <source>New Sales Opportunity</source>
        <translation>Nouvelle opportunité de vente</translation>
    </message>
    <message>
        <source>Edit Sales Opportunity</source>
        <translation>Modifier l’opportunité de vente</translation>
    </message>
    <message>
        <source>Billable Amount</source>
        <translation>Montant facturable</translation>
    </message>
    <message>
        <source>Click the Drop Down Arrow to Select a date.
</source>
        <translation>Cliquez sur la flèche pour choisir une date.
</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Save &amp;Record</source>
        <translation>En&amp;registrer</translation>
    </message>
    <message>
        <source>Cance&amp;l</source>
        <translation>Ann&amp;uler</translation>
    </message>
    <message>
        <source>Customer, Prospect</source>
        <translation>Client, prospect</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>ID de projet</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>État de la vente</translation>
    </message>
    <message>
        <source>Item Being Sold</source>
        <translation>Article vendu</translation>
    </message>
    <message>
        <source>Item Qty</source>
        <translation>Quantité</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Prix unitaire</translation>
    </message>
    <message>
        <source>Item Amount</source>
        <translation>Montant</translation>
    </message>
    <message>
        <source>Estimated Sale Date</source>
        <translation>Vente prévue le</translation>
    </message>
    <message>
        <source>The &apos;Pipe&apos; ( | ) character is a reserved character.</source>
        <translation>Le caractère barre verticale ( | ) est réservé.</translation>
    </message>
    <message>
        <source>This opportunity is no longer in the file; another program may have deleted it. The list is read again.</source>
        <translation>Cette opportunité n’est plus dans le fichier ; un autre programme l’a peut-être supprimée. La liste est relue.</translation>
    </message>
    <message>
        <source>The opportunity could not be saved: %1</source>
        <translation>L’opportunité n’a pas pu être enregistrée : %1</translation>
    </message>
    <message>
        <source>Another user deleted this opportunity after you opened it.

Save as New stores what you typed as a new opportunity; Go Back returns to the editor.</source>
        <translation>Un autre utilisateur a supprimé cette opportunité après que vous l’avez ouverte.

Enregistrer comme nouvelle enregistre votre saisie comme une nouvelle opportunité ; Retour revient à l’éditeur.</translation>
    </message>
    <message>
        <source>Save as New</source>
        <translation>Enregistrer comme nouvelle</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Type the first letters of a name or press Alt+Down to choose from the telephone book.</source>
        <translation>Tapez les premières lettres d&apos;un nom ou appuyez sur Alt+Bas pour choisir dans l&apos;annuaire.</translation>
    </message>
    <message>
        <source>Enter, or leaving the field, adds a new text to this list. Delete, with the whole entry selected, removes it; Ctrl+Z brings it back.</source>
        <translation>Entrée, ou la sortie du champ, ajoute un nouveau texte à cette liste. Suppr, l&apos;entrée entière sélectionnée, la retire ; Ctrl+Z la rétablit.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was removed from the %2 list. Ctrl+Z in the field puts it back.</source>
        <translation>« %1 » a été retiré de la liste %2. Ctrl+Z dans le champ le rétablit.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is back in the %2 list.</source>
        <translation>« %1 » est de nouveau dans la liste %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not in the telephone book. Choose the customer from the list (Alt+Down opens it).</source>
        <translation>« %1 » n&apos;est pas dans l&apos;annuaire. Choisissez le client dans la liste (Alt+Bas l&apos;ouvre).</translation>
    </message>
    <message>
        <source>Histor&amp;y...</source>
        <translation>&amp;Historique...</translation>
    </message>
    <message>
        <source>Who changed this opportunity and when, with the earlier values (Ctrl+H)</source>
        <translation>Qui a modifié cette opportunité et quand, avec les valeurs antérieures (Ctrl+H)</translation>
    </message>
    <message>
        <source>A new opportunity has no history yet.</source>
        <translation>Une nouvelle opportunité n’a pas encore d’historique.</translation>
    </message>
    <message>
        <source>This file keeps no history.</source>
        <translation>Ce fichier ne conserve pas d’historique.</translation>
    </message>
    <message>
        <source>The history of this opportunity could not be read: %1</source>
        <translation>L’historique de cette opportunité n’a pas pu être lu : %1</translation>
    </message>
    <message>
        <source>Opportunity History</source>
        <translation>Historique de l’opportunité</translation>
    </message>
    <message>
        <source>&amp;Changes to this opportunity, newest first:</source>
        <translation>&amp;Modifications de cette opportunité, les plus récentes d’abord :</translation>
    </message>
    <message>
        <source>Put Back &amp;Value</source>
        <translation>Remettre la &amp;valeur</translation>
    </message>
    <message>
        <source>Puts the selected field&apos;s value before that change into the editor</source>
        <translation>Remet dans l’éditeur la valeur du champ choisi d’avant cette modification</translation>
    </message>
    <message>
        <source>Restore &amp;Record</source>
        <translation>Restaurer la &amp;fiche</translation>
    </message>
    <message>
        <source>Puts the whole opportunity as it was after the selected change into the editor</source>
        <translation>Remet dans l’éditeur toute l’opportunité telle qu’elle était après la modification choisie</translation>
    </message>
    <message>
        <source>No change of this opportunity is recorded.</source>
        <translation>Aucune modification de cette opportunité n’est enregistrée.</translation>
    </message>
    <message>
        <source>%1 is back in the editor as it was before the change of %2. Save Record stores it.</source>
        <translation>%1 est de retour dans l’éditeur tel qu’avant la modification du %2. Le bouton Enregistrer le conserve.</translation>
    </message>
    <message>
        <source>The opportunity as it was after the change of %1 is in the editor. Save Record stores it.</source>
        <translation>L’opportunité telle qu’elle était après la modification du %1 est dans l’éditeur. Le bouton Enregistrer la conserve.</translation>
    </message>
    <message>
        <source>Another user changed this opportunity after you opened it. Their changes and yours to other fields are both kept; these fields you both changed. Choose the value to keep for each.</source>
        <translation>Un autre utilisateur a modifié cette opportunité après que vous l&apos;avez ouverte. Ses modifications et les vôtres dans d&apos;autres champs sont toutes conservées ; vous avez tous deux modifié ces champs. Choisissez pour chacun la valeur à garder.</translation>
    </message>
    <message>
        <source>What you typed in the fields not kept is on the clipboard.</source>
        <translation>Ce que vous aviez saisi dans les champs non conservés est dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Han&amp;d Over...</source>
        <translation>Tran&amp;sférer...</translation>
    </message>
    <message>
        <source>Give this opportunity to another member of the team</source>
        <translation>Confier cette opportunité à un autre membre de l’équipe</translation>
    </message>
    <message>
        <source>Owner: %1</source>
        <translation>Propriétaire : %1</translation>
    </message>
    <message>
        <source>The opportunity could not be handed over: %1</source>
        <translation>L’opportunité n’a pas pu être transférée : %1</translation>
    </message>
    <message>
        <source>The opportunity now belongs to %1.</source>
        <translation>L’opportunité appartient maintenant à %1.</translation>
    </message>
</context>
<context>
    <name>FieldChoiceDialog</name>
    <message>
        <source>(empty)</source>
        <translation>(vide)</translation>
    </message>
    <message>
        <source>It was: %1</source>
        <translation>Avant : %1</translation>
    </message>
    <message>
        <source>Keep theirs: %1</source>
        <translation>Garder le sien : %1</translation>
    </message>
    <message>
        <source>Keep theirs: %1 (changed by %2)</source>
        <translation>Garder le sien : %1 (modifié par %2)</translation>
    </message>
    <message>
        <source>Keep mine: %1</source>
        <translation>Garder le mien : %1</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Go Back</source>
        <translation>&amp;Retour</translation>
    </message>
</context>
<context>
    <name>FilterFrame</name>
    <message>
        <source>Opportunity Filters</source>
        <translation>Filtres</translation>
    </message>
    <message>
        <source>Date Range</source>
        <translation>Période</translation>
    </message>
    <message>
        <source>Future</source>
        <translation>À venir</translation>
    </message>
    <message>
        <source>Past</source>
        <translation>Passé</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>Thru</source>
        <translation>Au</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>ID de projet</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>État de la vente</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Choose a date range by name</source>
        <translation>Choisir une période par son nom</translation>
    </message>
    <message>
        <source>An empty box is not read as a date</source>
        <translation>Une case vide n’est pas lue comme une date</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not read as a date</source>
        <translation>« %1 » n’a pas été lu comme une date</translation>
    </message>
    <message>
        <source>, so the list is not filtered by date.
Type a date such as %1 or pick one from the drop-down.</source>
        <translation>, la liste n’est donc pas filtrée par date.
Saisissez une date comme %1 ou choisissez-en une dans la liste.</translation>
    </message>
</context>
<context>
    <name>FrmCalendar</name>
    <message>
        <source>Today</source>
        <translation>Aujourd’hui</translation>
    </message>
    <message>
        <source>Arrow keys move the day, Page Up and Page Down the month, Ctrl with them the year, T shows today, Enter chooses the day and Escape closes</source>
        <translation>Les flèches changent de jour, Page précédente et Page suivante de mois, avec Ctrl d’année, T montre aujourd’hui, Entrée choisit le jour et Échap ferme</translation>
    </message>
    <message>
        <source>Previous Year</source>
        <translation>Année précédente</translation>
    </message>
    <message>
        <source>Previous Month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Next Month</source>
        <translation>Mois prochain</translation>
    </message>
    <message>
        <source>Next Year</source>
        <translation>Année suivante</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Calendrier</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Jours</translation>
    </message>
</context>
<context>
    <name>GridAccessible</name>
    <message>
        <source>Total row</source>
        <translation>Ligne de total</translation>
    </message>
</context>
<context>
    <name>GridModel</name>
    <message>
        <source>Customer/Prospect</source>
        <translation>Client/prospect</translation>
    </message>
    <message>
        <source>Project Id</source>
        <translation>ID projet</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Article</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>Qté</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Prix unitaire</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
</context>
<context>
    <name>GridView</name>
    <message>
        <source>Grid</source>
        <translation>Tableau</translation>
    </message>
</context>
<context>
    <name>HandOver</name>
    <message>
        <source>The team&apos;s members cannot be read: %1</source>
        <translation>Les membres de l’équipe ne peuvent pas être lus : %1</translation>
    </message>
    <message>
        <source>The team has no other member to hand the opportunity to.</source>
        <translation>L’équipe n’a aucun autre membre à qui transférer l’opportunité.</translation>
    </message>
    <message>
        <source>Hand the %1 selected opportunities to:</source>
        <translation>Transférer les %1 opportunités sélectionnées à :</translation>
    </message>
    <message>
        <source>Hand this opportunity to:</source>
        <translation>Transférer cette opportunité à :</translation>
    </message>
    <message>
        <source>Hand this opportunity of %1 to:</source>
        <translation>Transférer cette opportunité de %1 à :</translation>
    </message>
    <message>
        <source>You may not change this opportunity: it belongs to another member.</source>
        <translation>Vous ne pouvez pas modifier cette opportunité : elle appartient à un autre membre.</translation>
    </message>
    <message>
        <source>You may not change this opportunity: it belongs to %1</source>
        <translation>Vous ne pouvez pas modifier cette opportunité : elle appartient à %1</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>When</source>
        <translation>Quand</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Qui</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modification</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Champ</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
</context>
<context>
    <name>HistoryTexts</name>
    <message>
        <source>Customer, Prospect</source>
        <translation>Client, prospect</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>ID de projet</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>État de la vente</translation>
    </message>
    <message>
        <source>Item Being Sold</source>
        <translation>Article vendu</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Estimated Sale Date</source>
        <translation>Vente prévue le</translation>
    </message>
    <message>
        <source>Item Qty</source>
        <translation>Quantité</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Prix unitaire</translation>
    </message>
    <message>
        <source>Item Amount</source>
        <translation>Montant</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modification</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppression</translation>
    </message>
    <message>
        <source>Undo Delete</source>
        <translation>Annulation de suppression</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restauration</translation>
    </message>
    <message>
        <source>(not recorded)</source>
        <translation>(non enregistré)</translation>
    </message>
    <message>
        <source>Hand-over</source>
        <translation>Transfert</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>Import Opportunities</source>
        <translation>Importer des opportunités</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>&amp;Fichier :</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <source>&amp;Delimiter:</source>
        <translation>&amp;Séparateur :</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Virgule</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Point-virgule</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulation</translation>
    </message>
    <message>
        <source>E&amp;ncoding:</source>
        <translation>&amp;Encodage :</translation>
    </message>
    <message>
        <source>S&amp;heet:</source>
        <translation>Feuil&amp;le :</translation>
    </message>
    <message>
        <source>Read as:</source>
        <translation>Lu comme :</translation>
    </message>
    <message>
        <source>Columns and the fields they fill:</source>
        <translation>Colonnes et champs qu’elles remplissent :</translation>
    </message>
    <message>
        <source>Columns and the fields they fill</source>
        <translation>Colonnes et champs qu’elles remplissent</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Colonne</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Champ</translation>
    </message>
    <message>
        <source>&amp;Mode:</source>
        <translation>&amp;Mode :</translation>
    </message>
    <message>
        <source>Add every row as a new opportunity</source>
        <translation>Ajouter chaque ligne comme nouvelle opportunité</translation>
    </message>
    <message>
        <source>Update the matching opportunities, add the rest</source>
        <translation>Mettre à jour les opportunités correspondantes, ajouter les autres</translation>
    </message>
    <message>
        <source>Update the matching opportunities only</source>
        <translation>Mettre à jour seulement les opportunités correspondantes</translation>
    </message>
    <message>
        <source>Match &amp;on:</source>
        <translation>&amp;Correspondance par :</translation>
    </message>
    <message>
        <source>Record key</source>
        <translation>Clé d’enregistrement</translation>
    </message>
    <message>
        <source>Customer, item and date</source>
        <translation>Client, article et date</translation>
    </message>
    <message>
        <source>&amp;Add customers the telephone book lacks</source>
        <translation>&amp;Ajouter les clients absents de l’annuaire</translation>
    </message>
    <message>
        <source>Import the &amp;valid rows when some have errors</source>
        <translation>Importer les lignes &amp;valides si certaines ont des erreurs</translation>
    </message>
    <message>
        <source>The first rows as they would be stored:</source>
        <translation>Les premières lignes telles qu’elles seraient enregistrées :</translation>
    </message>
    <message>
        <source>The first rows as they would be stored</source>
        <translation>Les premières lignes telles qu’elles seraient enregistrées</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Customer/Prospect</source>
        <translation>Client/prospect</translation>
    </message>
    <message>
        <source>Project Id</source>
        <translation>ID projet</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Article</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>Qté</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Prix unitaire</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>&amp;Rows with errors:</source>
        <translation>Lignes en e&amp;rreur :</translation>
    </message>
    <message>
        <source>Rows with errors</source>
        <translation>Lignes en erreur</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>Aperç&amp;u</translation>
    </message>
    <message>
        <source>&amp;Save Rejected Rows...</source>
        <translation>Enregistrer les lignes re&amp;jetées...</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importer</translation>
    </message>
    <message>
        <source>Tables (*.csv *.txt *.tsv *.xlsx *.ods);;All files (*)</source>
        <translation>Tableaux (*.csv *.txt *.tsv *.xlsx *.ods);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Field for the column %1</source>
        <translation>Champ pour la colonne %1</translation>
    </message>
    <message>
        <source>New: %L1   Updated: %L2   Unchanged: %L3   Errors: %L4</source>
        <translation>Nouvelles : %L1   Mises à jour : %L2   Inchangées : %L3   Erreurs : %L4</translation>
    </message>
    <message>
        <source>Cancelled: nothing was written.</source>
        <translation>Annulé : rien n’a été écrit.</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nouvelle</translation>
    </message>
    <message>
        <source>update</source>
        <translation>mise à jour</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>inchangée</translation>
    </message>
    <message>
        <source>Row %L1: %2</source>
        <translation>Ligne %L1 : %2</translation>
    </message>
    <message>
        <source>Save Rejected Rows</source>
        <translation>Enregistrer les lignes rejetées</translation>
    </message>
    <message>
        <source>-rejected.csv</source>
        <translation>-rejetees.csv</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Le fichier n’a pas pu être enregistré : %1</translation>
    </message>
</context>
<context>
    <name>ImportLog</name>
    <message>
        <source>The list of imports is damaged: what the import %1 changed cannot be read.</source>
        <translation>La liste des imports est endommagée : les modifications de l’import %1 ne peuvent pas être lues.</translation>
    </message>
</context>
<context>
    <name>ImportMapping</name>
    <message>
        <source>(skip)</source>
        <translation>(ignorer)</translation>
    </message>
    <message>
        <source>Record Key</source>
        <translation>Clé d’enregistrement</translation>
    </message>
    <message>
        <source>Customer, Prospect</source>
        <translation>Client, prospect</translation>
    </message>
    <message>
        <source>Customer Key</source>
        <translation>Clé du client</translation>
    </message>
    <message>
        <source>Project ID</source>
        <translation>ID de projet</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>État de la vente</translation>
    </message>
    <message>
        <source>Estimated Sale Date</source>
        <translation>Vente prévue le</translation>
    </message>
    <message>
        <source>Item Being Sold</source>
        <translation>Article vendu</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Item Qty</source>
        <translation>Quantité</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>Prix unitaire</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Total</translation>
    </message>
</context>
<context>
    <name>ImportRow</name>
    <message>
        <source>%1: the &apos;Pipe&apos; ( | ) character is a reserved character.</source>
        <translation>%1 : le caractère barre verticale ( | ) est réservé.</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters.</source>
        <translation>%1 dépasse %2 caractères.</translation>
    </message>
    <message>
        <source>%1 is not a date: %2</source>
        <translation>%1 n’est pas une date : %2</translation>
    </message>
    <message>
        <source>%1 is not an amount: %2</source>
        <translation>%1 n’est pas un montant : %2</translation>
    </message>
    <message>
        <source>Not a valid Item Amount.</source>
        <translation>Montant non valide.</translation>
    </message>
    <message>
        <source>Qty times Unit Price does not fit an amount.</source>
        <translation>Le produit de la quantité par le prix unitaire ne tient pas dans un montant.</translation>
    </message>
</context>
<context>
    <name>Importer</name>
    <message>
        <source>The file holds no table.</source>
        <translation>Le fichier ne contient aucun tableau.</translation>
    </message>
    <message>
        <source>Every date could be read either way: read day first, as your dates are.</source>
        <translation>Chaque date peut se lire dans les deux sens : elle est lue jour en premier, comme vous écrivez les dates.</translation>
    </message>
    <message>
        <source>Every date could be read either way: read month first, as your dates are.</source>
        <translation>Chaque date peut se lire dans les deux sens : elle est lue mois en premier, comme vous écrivez les dates.</translation>
    </message>
    <message>
        <source>The dates are written in both orders: dates that could be read either way are errors.</source>
        <translation>Les dates sont écrites dans les deux ordres : les dates lisibles dans les deux sens sont des erreurs.</translation>
    </message>
    <message>
        <source>%1 can only be read: %2</source>
        <translation>%1 ne peut être que lu : %2</translation>
    </message>
    <message>
        <source>The telephone book %1 cannot be opened: %2</source>
        <translation>L’annuaire %1 ne peut pas être ouvert : %2</translation>
    </message>
    <message>
        <source>The list of imports cannot be written: %1</source>
        <translation>La liste des imports ne peut pas être écrite : %1</translation>
    </message>
    <message>
        <source>No customer in the telephone book has the key %1.</source>
        <translation>Aucun client de l’annuaire n’a la clé %1.</translation>
    </message>
    <message>
        <source>More than one customer in the telephone book is called %1.</source>
        <translation>Plus d’un client de l’annuaire s’appelle %1.</translation>
    </message>
    <message>
        <source>No customer in the telephone book is called %1.</source>
        <translation>Aucun client de l’annuaire ne s’appelle %1.</translation>
    </message>
    <message>
        <source>The customer %1 cannot be added to the telephone book: %2</source>
        <translation>Le client %1 ne peut pas être ajouté à l’annuaire : %2</translation>
    </message>
    <message>
        <source>No opportunity matches this row.</source>
        <translation>Aucune opportunité ne correspond à cette ligne.</translation>
    </message>
    <message>
        <source>This opportunity is another member&apos;s: only they may change it.</source>
        <translation>Cette opportunité appartient à un autre membre : lui seul peut la modifier.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) have errors: nothing was imported.</source>
        <translation>
            <numerusform>%n ligne a des erreurs : rien n’a été importé.</numerusform>
            <numerusform>%n lignes ont des erreurs : rien n’a été importé.</numerusform>
        </translation>
    </message>
    <message>
        <source>The opportunities were imported, but the import cannot be undone: the list of imports cannot be written: %1</source>
        <translation>Les opportunités ont été importées, mais l’import ne pourra pas être annulé : la liste des imports ne peut pas être écrite : %1</translation>
    </message>
    <message>
        <source>The rows read cannot be read again: %1</source>
        <translation>Les lignes lues ne peuvent pas être relues : %1</translation>
    </message>
</context>
<context>
    <name>OpportunityForm</name>
    <message>
        <source>Customer, Prospect must be supplied.</source>
        <translation>Client, prospect doit être renseigné.</translation>
    </message>
    <message>
        <source>Transaction Date must be supplied.</source>
        <translation>La date doit être renseignée.</translation>
    </message>
    <message>
        <source>Not a valid date.</source>
        <translation>Date non valide.</translation>
    </message>
    <message>
        <source>Item being sold must be supplied.</source>
        <translation>L’article vendu doit être renseigné.</translation>
    </message>
    <message>
        <source>Not a valid Unit Price.</source>
        <translation>Prix unitaire non valide.</translation>
    </message>
    <message>
        <source>Not a valid Item Amount.</source>
        <translation>Montant non valide.</translation>
    </message>
</context>
<context>
    <name>OutboxDialog</name>
    <message>
        <source>Connecting to the server...</source>
        <translation>Connexion au serveur...</translation>
    </message>
    <message numerus="yes">
        <source>Copying the server&apos;s records for use offline: %n so far.</source>
        <translation>
            <numerusform>Copie des enregistrements du serveur pour l&apos;usage hors ligne : %n jusqu&apos;ici.</numerusform>
            <numerusform>Copie des enregistrements du serveur pour l&apos;usage hors ligne : %n jusqu&apos;ici.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Online: sending %n change(s) to the server...</source>
        <translation>
            <numerusform>En ligne : envoi de %n modification au serveur...</numerusform>
            <numerusform>En ligne : envoi de %n modifications au serveur...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the server to answer: %n change(s) to send.</source>
        <translation>
            <numerusform>En attente de la réponse du serveur : %n modification à envoyer.</numerusform>
            <numerusform>En attente de la réponse du serveur : %n modifications à envoyer.</numerusform>
        </translation>
    </message>
    <message>
        <source>Online.</source>
        <translation>En ligne.</translation>
    </message>
    <message numerus="yes">
        <source>Offline: %n change(s) wait and go to the server when it answers.</source>
        <translation>
            <numerusform>Hors ligne : %n modification attend et ira au serveur dès qu&apos;il répondra.</numerusform>
            <numerusform>Hors ligne : %n modifications attendent et iront au serveur dès qu&apos;il répondra.</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline: saving goes on; changes go to the server when it answers.</source>
        <translation>Hors ligne : l&apos;enregistrement continue ; les modifications iront au serveur dès qu&apos;il répondra.</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) need your answer (Waiting Changes).</source>
        <translation>
            <numerusform>%n modification attend votre réponse (Modifications en attente).</numerusform>
            <numerusform>%n modifications attendent votre réponse (Modifications en attente).</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting Changes</source>
        <translation>Modifications en attente</translation>
    </message>
    <message>
        <source>Changes not yet on the server</source>
        <translation>Modifications pas encore sur le serveur</translation>
    </message>
    <message>
        <source>Made</source>
        <translation>Faite</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modification</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>&amp;Answer...</source>
        <translation>&amp;Répondre...</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Abandonner</translation>
    </message>
    <message>
        <source>Needs your answer: %1</source>
        <translation>Attend votre réponse : %1</translation>
    </message>
    <message>
        <source>Waiting for the server</source>
        <translation>En attente du serveur</translation>
    </message>
    <message>
        <source>Discard Change</source>
        <translation>Abandonner la modification</translation>
    </message>
    <message>
        <source>Answer Change</source>
        <translation>Répondre à la modification</translation>
    </message>
    <message>
        <source>Yours: %1</source>
        <translation>La vôtre : %1</translation>
    </message>
    <message>
        <source>On the server: %1</source>
        <translation>Sur le serveur : %1</translation>
    </message>
    <message>
        <source>Copying the server&apos;s records for use offline: %1 of %2.</source>
        <translation>Copie des enregistrements du serveur pour l’usage hors ligne : %1 sur %2.</translation>
    </message>
    <message>
        <source>about 1 second left</source>
        <translation>environ 1 seconde restante</translation>
    </message>
    <message numerus="yes">
        <source>about %n seconds left</source>
        <translation>
            <numerusform>environ %n seconde restante</numerusform>
            <numerusform>environ %n secondes restantes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n minutes left</source>
        <translation>
            <numerusform>environ %n minute restante</numerusform>
            <numerusform>environ %n minutes restantes</numerusform>
        </translation>
    </message>
    <message>
        <source>Copying the server&apos;s records for use offline: %1 of %2, %3.</source>
        <translation>Copie des enregistrements du serveur pour l’usage hors ligne : %1 sur %2, %3.</translation>
    </message>
    <message>
        <source>Opportunity</source>
        <translation>Opportunité</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Discard this change of %1? It never reaches the server, and the opportunity shows the server&apos;s version.</source>
        <translation>Abandonner cette modification de %1 ? Elle n’atteindra jamais le serveur, et l’opportunité affichera la version du serveur.</translation>
    </message>
    <message>
        <source>Another user deleted %1 after you changed it. Put your version back?</source>
        <translation>Un autre utilisateur a supprimé %1 après votre modification. Remettre votre version ?</translation>
    </message>
    <message>
        <source>The server did not take your change of %1 (%2). Send it again?</source>
        <translation>Le serveur n’a pas accepté votre modification de %1 (%2). La renvoyer ?</translation>
    </message>
    <message>
        <source>Another user changed %1 on the server while your change waited. Choose for each field:</source>
        <translation>Un autre utilisateur a modifié %1 sur le serveur pendant que votre modification attendait. Choisissez pour chaque champ :</translation>
    </message>
</context>
<context>
    <name>PipelineChart</name>
    <message>
        <source>(no status)</source>
        <translation>(sans état)</translation>
    </message>
    <message>
        <source>(no date)</source>
        <translation>(sans date)</translation>
    </message>
    <message>
        <source>%1 in 1 opportunity</source>
        <translation>%1 en 1 opportunité</translation>
    </message>
    <message>
        <source>%1 in %2 opportunities</source>
        <translation>%1 en %2 opportunités</translation>
    </message>
    <message>
        <source>Sums by Sales Status</source>
        <translation>Sommes par état de la vente</translation>
    </message>
    <message>
        <source>Sums by month</source>
        <translation>Sommes par mois</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Item Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Pipeline Chart</source>
        <translation>Graphique du pipeline</translation>
    </message>
    <message>
        <source>Item Total by Sales Status</source>
        <translation>Total par état de la vente</translation>
    </message>
    <message>
        <source>Item Total by month</source>
        <translation>Total par mois</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>État de la vente</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>An opportunity is being edited: the charts show the list as it stands, and a click on them chooses nothing until the editor is closed.</source>
        <translation>Une opportunité est en cours de modification : les graphiques montrent la liste telle quelle, et un clic dessus ne choisit rien tant que l’éditeur est ouvert.</translation>
    </message>
    <message>
        <source>Save Image...</source>
        <translation>Enregistrer l’image...</translation>
    </message>
    <message>
        <source>Item Total by Sales Status: %1</source>
        <translation>Total par état de la vente : %1</translation>
    </message>
    <message>
        <source>Item Total by month of the estimated sale date</source>
        <translation>Total par mois de la date de vente estimée</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Graphiques</translation>
    </message>
</context>
<context>
    <name>PrefsDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Preferences ...</source>
        <translation>Préférences ...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Behavior</source>
        <translation>Comportement</translation>
    </message>
    <message>
        <source>Go directly into &apos;New Opportunity&apos; Screen on Startup.</source>
        <translation>Ouvrir directement l’écran « Nouvelle opportunité » au démarrage.</translation>
    </message>
    <message>
        <source>When entering New Opportunities, stay in Screen until Cancel Button is clicked.</source>
        <translation>Lors de la saisie de nouvelles opportunités, rester dans l’écran jusqu’au clic sur Annuler.</translation>
    </message>
    <message>
        <source>Print SubTotals on Report</source>
        <translation>Imprimer les sous-totaux dans le rapport</translation>
    </message>
    <message>
        <source>Retrieving Telephone Book Entries</source>
        <translation>Affichage des entrées de l’annuaire</translation>
    </message>
    <message>
        <source>Display LastName, FirstName</source>
        <translation>Afficher Nom, Prénom</translation>
    </message>
    <message>
        <source>Display Company</source>
        <translation>Afficher la société</translation>
    </message>
    <message>
        <source>Closed statuses (for Overdue):</source>
        <translation>États clos (pour En retard) :</translation>
    </message>
    <message>
        <source>The statuses separated by commas, as in Won, Lost</source>
        <translation>Les états séparés par des virgules, comme Won, Lost</translation>
    </message>
    <message>
        <source>Closed statuses</source>
        <translation>États clos</translation>
    </message>
    <message>
        <source>You will have to Restart this Talvane Plug-in for this change to take effect.</source>
        <translation>Ce changement ne prendra effet qu’après le redémarrage de ce module Talvane.</translation>
    </message>
</context>
<context>
    <name>PresenceWatch</name>
    <message>
        <source>%1 since %2</source>
        <translation>%1 depuis %2</translation>
    </message>
    <message>
        <source>Also open by %1</source>
        <translation>Également ouverte par %1</translation>
    </message>
</context>
<context>
    <name>QComboBox</name>
    <message>
        <source>Open the combo box selection popup</source>
        <translation>Ouvrir la liste de sélection de la zone de liste déroulante</translation>
    </message>
</context>
<context>
    <name>RejectedRows</name>
    <message>
        <source>Row</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Motif</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search (Ctrl+F)</source>
        <translation>Rechercher (Ctrl+F)</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Effacer la recherche</translation>
    </message>
    <message>
        <source>&amp;New Opportunity</source>
        <translation>&amp;Nouvelle</translation>
    </message>
    <message>
        <source>Ed&amp;it</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>Im&amp;primer</translation>
    </message>
    <message>
        <source>Sales Opportunity - New</source>
        <translation>Opportunité de vente - Nouvelle</translation>
    </message>
    <message>
        <source>Sales Opportunity - Edit</source>
        <translation>Opportunité de vente - Modification</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Opportunities for all prospects</source>
        <translation>Opportunités de tous les prospects</translation>
    </message>
    <message>
        <source>Opportunities for %1</source>
        <translation>Opportunités de %1</translation>
    </message>
    <message>
        <source>The file %1 is damaged: only part of it can be read, so what is listed may be incomplete.

%2</source>
        <translation>Le fichier %1 est endommagé : une partie seulement peut être lue, la liste est donc peut-être incomplète.

%2</translation>
    </message>
    <message>
        <source>%1 of the %2 selected opportunities could not be deleted: %3</source>
        <translation>%1 des %2 opportunités sélectionnées n’ont pas pu être supprimées : %3</translation>
    </message>
    <message>
        <source>%1 of the deleted opportunities could not be put back: %2</source>
        <translation>%1 des opportunités supprimées n’ont pas pu être rétablies : %2</translation>
    </message>
    <message>
        <source>No web browser could be started to show the manual, %1.</source>
        <translation>Aucun navigateur web n’a pu être lancé pour afficher le manuel, %1.</translation>
    </message>
    <message>
        <source>The manual is not installed: it belongs in %1.</source>
        <translation>Le manuel n’est pas installé : sa place est %1.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>&amp;Aperçu avant impression...</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Exporter</translation>
    </message>
    <message>
        <source>&amp;Microsoft Excel Worksheet</source>
        <translation>Feuille de calcul &amp;Microsoft Excel</translation>
    </message>
    <message>
        <source>&amp;Lotus WKS File</source>
        <translation>Fichier &amp;Lotus WKS</translation>
    </message>
    <message>
        <source>&amp;CSV File...</source>
        <translation>Fichier &amp;CSV...</translation>
    </message>
    <message>
        <source>Pre&amp;ferences</source>
        <translation>&amp;Préférences</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>Copier dans le presse-papiers</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>&amp;Undo Delete</source>
        <translation>&amp;Annuler la suppression</translation>
    </message>
    <message>
        <source>&amp;Columns</source>
        <translation>&amp;Colonnes</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>&amp;Trier</translation>
    </message>
    <message>
        <source>&amp;Ascending</source>
        <translation>&amp;Croissant</translation>
    </message>
    <message>
        <source>&amp;Descending</source>
        <translation>&amp;Décroissant</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Pipeline &amp;Chart</source>
        <translation>&amp;Graphique du pipeline</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;Overlay</source>
        <translation>&amp;Groupe</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(aucun)</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Impression...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Now printing Page %1 of %2
on the %3</source>
        <translation>Impression de la page %1 sur %2
sur %3</translation>
    </message>
    <message>
        <source>The report could not be printed.</source>
        <translation>Le rapport n’a pas pu être imprimé.</translation>
    </message>
    <message>
        <source>Composing pages...</source>
        <translation>Mise en page...</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Aperçu avant impression</translation>
    </message>
    <message>
        <source>Export CSV File</source>
        <translation>Exporter un fichier CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Fichiers CSV (*.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Le fichier n’a pas pu être enregistré : %1</translation>
    </message>
    <message>
        <source>Save as Lotus File</source>
        <translation>Enregistrer en fichier Lotus</translation>
    </message>
    <message>
        <source>Enter a valid Filename to save as.</source>
        <translation>Saisissez un nom de fichier valide pour l’enregistrement.</translation>
    </message>
    <message>
        <source>Your file has been successfully saved.</source>
        <translation>Votre fichier a été enregistré.</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Do you wish to start Microsoft Excel ??</source>
        <translation>Voulez-vous lancer Microsoft Excel ?</translation>
    </message>
    <message>
        <source>The worksheet could not be handed to the spreadsheet program: %1</source>
        <translation>La feuille n’a pas pu être transmise au tableur : %1</translation>
    </message>
    <message>
        <source>Save as Excel Workbook</source>
        <translation>Enregistrer en classeur Excel</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx);;All files (*)</source>
        <translation>Classeurs Excel (*.xlsx);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Enregistrer l’image</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
    <message>
        <source>The image could not be saved: %1</source>
        <translation>L’image n’a pas pu être enregistrée : %1</translation>
    </message>
    <message>
        <source>a new opportunity</source>
        <translation>une nouvelle opportunité</translation>
    </message>
    <message>
        <source>a change to an opportunity</source>
        <translation>une modification d’opportunité</translation>
    </message>
    <message>
        <source>Quillmark was ended while you were entering %1 (for %2), and what you typed was not saved.

Open it in the editor again?</source>
        <translation>Quillmark a été fermé pendant que vous saisissiez %1 (pour %2), et votre saisie n’a pas été enregistrée.

La rouvrir dans l’éditeur ?</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Not connected: %1. Trying again by itself; saving waits until then.</source>
        <translation>Non connecté : %1. Nouvel essai automatique ; l’enregistrement attend jusque-là.</translation>
    </message>
    <message>
        <source>Closed without saving. Edit &gt; Reopen Unsaved Entry brings back what you typed.</source>
        <translation>Fermé sans enregistrer. Édition &gt; Rouvrir la saisie non enregistrée rétablit ce que vous avez tapé.</translation>
    </message>
    <message>
        <source>No unsaved entry is kept.</source>
        <translation>Aucune saisie non enregistrée n&apos;est gardée.</translation>
    </message>
    <message>
        <source>&amp;Reopen Unsaved Entry</source>
        <translation>&amp;Rouvrir la saisie non enregistrée</translation>
    </message>
    <message>
        <source>The deleted opportunities could not be read: %1</source>
        <translation>Les opportunités supprimées n’ont pas pu être lues : %1</translation>
    </message>
    <message>
        <source>Deleted Opportunities</source>
        <translation>Opportunités supprimées</translation>
    </message>
    <message>
        <source>&amp;Opportunities deleted in this folder, newest first:</source>
        <translation>&amp;Opportunités supprimées dans ce dossier, les plus récentes d’abord :</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurer</translation>
    </message>
    <message>
        <source>Puts the selected opportunity back in the list</source>
        <translation>Remet l’opportunité choisie dans la liste</translation>
    </message>
    <message>
        <source>No deleted opportunity is kept in this folder&apos;s history.</source>
        <translation>L’historique de ce dossier ne contient aucune opportunité supprimée.</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>The opportunity could not be restored: %1</source>
        <translation>L’opportunité n’a pas pu être restaurée : %1</translation>
    </message>
    <message>
        <source>Restored %1 as a new opportunity: another one has its old key now.</source>
        <translation>%1 restaurée comme nouvelle opportunité : une autre porte désormais son ancienne clé.</translation>
    </message>
    <message>
        <source>Restored %1.</source>
        <translation>%1 restaurée.</translation>
    </message>
    <message>
        <source>Restore &amp;Deleted Opportunity...</source>
        <translation>Restaurer une opportunité &amp;supprimée...</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>Le rapport n&apos;a pas pu être imprimé : %1</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>Hand &amp;Over...</source>
        <translation>&amp;Transférer...</translation>
    </message>
    <message>
        <source>%1 of the %2 opportunities could not be handed over: %3</source>
        <translation>%1 des %2 opportunités n’ont pas pu être transférées : %3</translation>
    </message>
    <message>
        <source>The opportunity now belongs to %1.</source>
        <translation>L’opportunité appartient maintenant à %1.</translation>
    </message>
    <message>
        <source>%1 opportunities now belong to %2.</source>
        <translation>%1 opportunités appartiennent maintenant à %2.</translation>
    </message>
    <message>
        <source>&amp;Waiting Changes...</source>
        <translation>&amp;Modifications en attente...</translation>
    </message>
    <message>
        <source>Pipeline &amp;Stages...</source>
        <translation>É&amp;tapes du pipeline...</translation>
    </message>
    <message>
        <source>The card was not moved: finish the opportunity in the editor first.</source>
        <translation>La carte n’a pas été déplacée : terminez d’abord l’opportunité dans l’éditeur.</translation>
    </message>
    <message>
        <source>Moved %1 to %2.</source>
        <translation>%1 déplacée vers %2.</translation>
    </message>
    <message>
        <source>%1 could not be moved to %2: %3.</source>
        <translation>%1 n’a pas pu être déplacée vers %2 : %3.</translation>
    </message>
    <message>
        <source>Pipeline Board</source>
        <translation>Tableau du pipeline</translation>
    </message>
    <message>
        <source>The stages could not be saved: %1</source>
        <translation>Les étapes n’ont pas pu être enregistrées : %1</translation>
    </message>
    <message>
        <source>Imported: %L1 new, %L2 updated, %L3 unchanged; %L4 rows with errors left out.</source>
        <translation>Importé : %L1 nouvelles, %L2 mises à jour, %L3 inchangées ; %L4 lignes en erreur écartées.</translation>
    </message>
    <message>
        <source>%1, %2 by %3: %L4 new, %L5 updated</source>
        <translation>%1, %2 par %3 : %L4 nouvelles, %L5 mises à jour</translation>
    </message>
    <message>
        <source>There is no import to undo.</source>
        <translation>Il n’y a aucun import à annuler.</translation>
    </message>
    <message>
        <source>Undo Import</source>
        <translation>Annuler un import</translation>
    </message>
    <message>
        <source>&amp;Import to undo:</source>
        <translation>&amp;Import à annuler :</translation>
    </message>
    <message>
        <source>The import could not be undone: %1</source>
        <translation>L’import n’a pas pu être annulé : %1</translation>
    </message>
    <message>
        <source>%L1 opportunities removed, %L2 put back as they were.</source>
        <translation>%L1 opportunités retirées, %L2 remises dans leur état antérieur.</translation>
    </message>
    <message>
        <source>Kept, because they changed since the import:</source>
        <translation>Conservées, car modifiées depuis l’import :</translation>
    </message>
    <message>
        <source>&amp;Import Opportunities...</source>
        <translation>I&amp;mporter des opportunités...</translation>
    </message>
    <message>
        <source>U&amp;ndo Import...</source>
        <translation>A&amp;nnuler un import...</translation>
    </message>
    <message>
        <source>Pipeline &amp;Board</source>
        <translation>&amp;Tableau du pipeline</translation>
    </message>
</context>
<context>
    <name>ReportPreview</name>
    <message>
        <source>Print Preview</source>
        <translation>Aperçu avant impression</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Première page</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Dernière page</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>&amp;Page</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Numéro de page</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>sur %1</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Pleine largeur</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>Imp&amp;rimer...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
    <message>
        <source>Page view</source>
        <translation>Vue de la page</translation>
    </message>
</context>
<context>
    <name>ReportTable</name>
    <message>
        <source>SubTotal for: </source>
        <translation>Sous-total pour : </translation>
    </message>
    <message>
        <source>; Date Range: </source>
        <translation> ; Période : </translation>
    </message>
    <message>
        <source> thru </source>
        <translation> au </translation>
    </message>
    <message>
        <source>Page %d (Printed on: </source>
        <translation>Page %d (Imprimé le : </translation>
    </message>
</context>
<context>
    <name>RowCommands</name>
    <message>
        <source>You are about to permenently delete the selected record(s).  Is this really what you want to do?</source>
        <translation>Vous êtes sur le point de supprimer définitivement les enregistrements sélectionnés.  Voulez-vous vraiment le faire ?</translation>
    </message>
    <message>
        <source>1 opportunity and the total row copied</source>
        <translation>1 opportunité et la ligne de total copiées</translation>
    </message>
    <message>
        <source>%1 opportunities and the total row copied</source>
        <translation>%1 opportunités et la ligne de total copiées</translation>
    </message>
    <message>
        <source>1 opportunity copied</source>
        <translation>1 opportunité copiée</translation>
    </message>
    <message>
        <source>%1 opportunities copied</source>
        <translation>%1 opportunités copiées</translation>
    </message>
    <message>
        <source>No opportunity is selected</source>
        <translation>Aucune opportunité n&apos;est sélectionnée</translation>
    </message>
</context>
<context>
    <name>SheetBook</name>
    <message>
        <source>%1 cannot be created</source>
        <translation>%1 ne peut pas être créé</translation>
    </message>
</context>
<context>
    <name>Sorting</name>
    <message>
        <source>Total ...</source>
        <translation>Total ...</translation>
    </message>
    <message>
        <source>1 opportunity</source>
        <translation>1 opportunité</translation>
    </message>
    <message>
        <source>%1 opportunities</source>
        <translation>%1 opportunités</translation>
    </message>
    <message>
        <source>, total </source>
        <translation>, total </translation>
    </message>
</context>
<context>
    <name>SpreadsheetLink</name>
    <message>
        <source>Excel Launch Failed.  Please check your File Association or try re-installing EXCEL</source>
        <translation>Le lancement d’Excel a échoué.  Vérifiez l’association de fichiers ou réinstallez EXCEL.</translation>
    </message>
</context>
<context>
    <name>StageFile</name>
    <message>
        <source>the stages may be changed only by those who may write</source>
        <translation>les étapes ne peuvent être modifiées que par ceux qui peuvent écrire</translation>
    </message>
</context>
<context>
    <name>StagesDialog</name>
    <message>
        <source>Pipeline Stages</source>
        <translation>Étapes du pipeline</translation>
    </message>
    <message>
        <source>&amp;Stages in the order of the board&apos;s columns:</source>
        <translation>É&amp;tapes dans l’ordre des colonnes du tableau :</translation>
    </message>
    <message>
        <source>Sales Status</source>
        <translation>État de la vente</translation>
    </message>
    <message>
        <source>Probability %</source>
        <translation>Probabilité %</translation>
    </message>
    <message>
        <source>Closes as</source>
        <translation>Clôturée comme</translation>
    </message>
    <message>
        <source>Stale after days</source>
        <translation>Inactive après (jours)</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>New status</source>
        <translation>Nouvel état</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>&amp;Monter</translation>
    </message>
    <message>
        <source>&amp;Down</source>
        <translation>&amp;Descendre</translation>
    </message>
    <message>
        <source>Only those who may write to this folder may change its stages.</source>
        <translation>Seuls ceux qui peuvent écrire dans ce dossier peuvent en modifier les étapes.</translation>
    </message>
    <message>
        <source>Probability of %1</source>
        <translation>Probabilité de %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouverte</translation>
    </message>
    <message>
        <source>Won</source>
        <translation>Gagnée</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Perdue</translation>
    </message>
    <message>
        <source>%1 closes as</source>
        <translation>%1 clôturée comme</translation>
    </message>
    <message>
        <source>never</source>
        <translation>jamais</translation>
    </message>
    <message>
        <source>%1 stale after days</source>
        <translation>%1 inactive après (jours)</translation>
    </message>
</context>
<context>
    <name>TableFile</name>
    <message>
        <source>sheet %1</source>
        <translation>feuille %1</translation>
    </message>
    <message>
        <source>semicolon</source>
        <translation>point-virgule</translation>
    </message>
    <message>
        <source>tab</source>
        <translation>tabulation</translation>
    </message>
    <message>
        <source>comma</source>
        <translation>virgule</translation>
    </message>
    <message>
        <source>Windows-1252 (the bytes are not UTF-8)</source>
        <translation>Windows-1252 (les octets ne sont pas de l’UTF-8)</translation>
    </message>
</context>
<context>
    <name>WorkbookReader</name>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 n’est pas un fichier.</translation>
    </message>
    <message>
        <source>%1 is not a workbook (it cannot be read as one).</source>
        <translation>%1 n’est pas un classeur (il ne peut pas être lu comme tel).</translation>
    </message>
    <message>
        <source>%1 has no sheets.</source>
        <translation>%1 n’a aucune feuille.</translation>
    </message>
    <message>
        <source>%1 has no sheet %2.</source>
        <translation>%1 n’a pas de feuille %2.</translation>
    </message>
    <message>
        <source>The workbook&apos;s part %1 cannot be read.</source>
        <translation>La partie %1 du classeur ne peut pas être lue.</translation>
    </message>
    <message>
        <source>The spreadsheet&apos;s content.xml cannot be read.</source>
        <translation>Le content.xml du classeur ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The spreadsheet&apos;s content.xml is damaged: %1</source>
        <translation>Le content.xml du classeur est endommagé : %1</translation>
    </message>
    <message>
        <source>The sheet %1 cannot be read.</source>
        <translation>La feuille %1 ne peut pas être lue.</translation>
    </message>
    <message>
        <source>The sheet %1 is damaged: %2</source>
        <translation>La feuille %1 est endommagée : %2</translation>
    </message>
    <message>
        <source>Row %1 has more than %2 columns: this is not a table.</source>
        <translation>La ligne %1 a plus de %2 colonnes : ce n’est pas un tableau.</translation>
    </message>
</context>
<context>
    <name>WorksheetFile</name>
    <message>
        <source>The list has %1 opportunities; a Lotus worksheet holds at most %2. Nothing was written.</source>
        <translation>La liste compte %1 opportunités ; une feuille Lotus en contient au plus %2. Rien n’a été écrit.</translation>
    </message>
</context>
</TS>
