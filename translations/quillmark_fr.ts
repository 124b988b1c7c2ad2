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
        <source>Record</source>
        <translation>Enregistrement</translation>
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
        <source>Discard this change of record %1? It never reaches the server, and the record shows the server&apos;s version.</source>
        <translation>Abandonner cette modification de l&apos;enregistrement %1 ? Elle n&apos;atteindra jamais le serveur, et l&apos;enregistrement montre la version du serveur.</translation>
    </message>
    <message>
        <source>Another user deleted record %1 after you changed it. Put your version back?</source>
        <translation>Un autre utilisateur a supprimé l&apos;enregistrement %1 après que vous l&apos;avez modifié. Remettre votre version ?</translation>
    </message>
    <message>
        <source>The server did not take your change of record %1 (%2). Send it again?</source>
        <translation>Le serveur n&apos;a pas accepté votre modification de l&apos;enregistrement %1 (%2). L&apos;envoyer à nouveau ?</translation>
    </message>
    <message>
        <source>Answer Change</source>
        <translation>Répondre à la modification</translation>
    </message>
    <message>
        <source>Another user changed record %1 on the server while your change waited. Choose for each field:</source>
        <translation>Un autre utilisateur a modifié l&apos;enregistrement %1 sur le serveur pendant que votre modification attendait. Choisissez pour chaque champ :</translation>
    </message>
    <message>
        <source>Yours: %1</source>
        <translation>La vôtre : %1</translation>
    </message>
    <message>
        <source>On the server: %1</source>
        <translation>Sur le serveur : %1</translation>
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
    <name>WorksheetFile</name>
    <message>
        <source>The list has %1 opportunities; a Lotus worksheet holds at most %2. Nothing was written.</source>
        <translation>La liste compte %1 opportunités ; une feuille Lotus en contient au plus %2. Rien n’a été écrit.</translation>
    </message>
</context>
</TS>
