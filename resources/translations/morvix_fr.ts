<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Boxes</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>Save the SD image as</source>
        <translation>Enregistrer l&apos;image SD sous</translation>
    </message>
    <message>
        <source>Save the screenshot as</source>
        <translation>Enregistrer la copie d&apos;écran sous</translation>
    </message>
    <message>
        <source>Save the snapshot as</source>
        <translation>Enregistrer l&apos;état sous</translation>
    </message>
    <message>
        <source>Save the tape as</source>
        <translation>Enregistrer la cassette sous</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>%1
This file does not exist.
Create it?</source>
        <translation>%1
Ce fichier n&apos;existe pas.
Voulez-vous le créer ?</translation>
    </message>
    <message>
        <source>%1
This file already exists.
Replace it?</source>
        <translation>%1
Ce fichier existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Esc</source>
        <translation>Echap</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Retour arrière</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulation</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
    </message>
    <message>
        <source>Right Shift</source>
        <translation>Maj droite</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Caps Lock</source>
        <translation>Verr. maj</translation>
    </message>
    <message>
        <source>Scroll Lock</source>
        <translation>Arrêt défil</translation>
    </message>
    <message>
        <source>Num Del</source>
        <translation>Num Suppr</translation>
    </message>
    <message>
        <source>Sys Req</source>
        <translation>Syst</translation>
    </message>
    <message>
        <source>Num Enter</source>
        <translation>Num Entrée</translation>
    </message>
    <message>
        <source>Right Ctrl</source>
        <translation>Ctrl droite</translation>
    </message>
    <message>
        <source>Print Screen</source>
        <translation>Impr. écran</translation>
    </message>
    <message>
        <source>Num Lock</source>
        <translation>Verr. num</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Origine</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Page Up</source>
        <translation>Page préc.</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Page Down</source>
        <translation>Page suiv.</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inser</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Left Super</source>
        <translation>Super gauche</translation>
    </message>
    <message>
        <source>Right Super</source>
        <translation>Super droite</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>Italian</source>
        <translation>Italien</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edition</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Warp (hold F2)</source>
        <translation>Vitesse maximale (F2 enfoncée)</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source> MORVIX %s - Philips/Radiola/Schneider VG5000µ emulator</source>
        <translation> MORVIX %s - Emulateur VG5000µ Philips/Radiola/Schneider</translation>
    </message>
    <message>
        <source> About MORVIX</source>
        <translation> A propos de MORVIX</translation>
    </message>
    <message>
        <source>MORVIX - Version %s</source>
        <translation>MORVIX - Version %s</translation>
    </message>
    <message>
        <source>Emulator for Linux of Philips/Radiola/Schneider VG5000µ.</source>
        <translation>Emulateur pour Linux du VG5000µ Philips/Radiola/Schneider.</translation>
    </message>
    <message>
        <source>Documentation and sources: see the files supplied with the program</source>
        <translation>Documentation et sources : voir les fichiers fournis avec le programme</translation>
    </message>
    <message>
        <source>License</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>MORVIX is free software: you may copy, distribute and modify it.

It is provided as is, without any warranty, express or implied, including fitness for a particular purpose.

The ROM images, tapes and cards you use remain subject to their authors&apos; rights.</source>
        <translation>MORVIX est un logiciel libre : vous pouvez le copier, le distribuer et le modifier.

Il est fourni tel quel, sans aucune garantie, expresse ou implicite, y compris de bon fonctionnement ou d&apos;adaptation à un usage particulier.

Les images de ROM, cassettes et cartes que vous utilisez restent soumises aux droits de leurs auteurs.</translation>
    </message>
    <message>
        <source> MORVIX - Help</source>
        <translation> MORVIX - Aide</translation>
    </message>
    <message>
        <source> MORVIX - Warning</source>
        <translation> MORVIX - Anomalie</translation>
    </message>
    <message>
        <source> MORVIX - Fatal error</source>
        <translation> MORVIX - Erreur fatale</translation>
    </message>
    <message>
        <source> MORVIX - Acknowledgment</source>
        <translation> MORVIX - Confirmation</translation>
    </message>
    <message>
        <source>Reboot needed - Do you want to continue ?</source>
        <translation>Redémarrage nécessaire - Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>In case of repetitive warning,
reset emulated computer or modify
options settings before clicking OK</source>
        <translation>Si l&apos;anomalie persiste, réinititialisez
l&apos;ordinateur émulé ou modifiez les
options avant de cliquer sur OK</translation>
    </message>
    <message>
        <source>Window registration failed</source>
        <translation>Erreur d&apos;enregistrement de la fenêtre</translation>
    </message>
    <message>
        <source>Window creation failed</source>
        <translation>Erreur de création de la fenêtre</translation>
    </message>
    <message>
        <source>CreateDIBSection Failed</source>
        <translation>Erreur CreateDIBSection</translation>
    </message>
    <message>
        <source>K7 file open error</source>
        <translation>Erreur d&apos;ouverture du fichier K7</translation>
    </message>
    <message>
        <source>Tape unit is empty</source>
        <translation>Pas de cassette</translation>
    </message>
    <message>
        <source>End of tape. Please rewind.</source>
        <translation>Fin de cassette. Rembobinage nécessaire.</translation>
    </message>
    <message>
        <source>Printer file write error</source>
        <translation>Erreur d&apos;écriture du fichier imprimante</translation>
    </message>
    <message>
        <source>K7 is write protected</source>
        <translation>Fichier K7 protégé en écriture</translation>
    </message>
    <message>
        <source>Copy selected lines to the clipboard ?</source>
        <translation>Copier la sélection dans le presse-papier ?</translation>
    </message>
    <message>
        <source>SD file open error</source>
        <translation>Erreur d&apos;ouverture du fichier SD</translation>
    </message>
    <message>
        <source>SD file write error</source>
        <translation>Erreur d&apos;écriture du fichier SD</translation>
    </message>
    <message>
        <source>Memory allocation failure for the SD card</source>
        <translation>Defaut d&apos;allocation mémoire pour la carte SD</translation>
    </message>
    <message>
        <source> VG5000 AZERTY keyboard mapping</source>
        <translation> Configuration du clavier VG5000 AZERTY</translation>
    </message>
    <message>
        <source>VG5000 scancode</source>
        <translation>Scancode VG5000</translation>
    </message>
    <message>
        <source>To change the keyboard map : Click the VG5000 key, then press the corresponding PC key</source>
        <translation>Pour changer la configuration : Cliquez sur la touche VG5000, puis tapez la touche correspondante du PC</translation>
    </message>
    <message>
        <source>Don&apos;t use Windows special keys, nor morvix shortcuts : Escape, Pause and function keys</source>
        <translation>N&apos;utilisez pas les touches spéciales de Windows, ni les raccourcis de morvix : Echap, Pause et touches fonctions</translation>
    </message>
    <message>
        <source>keyboard</source>
        <translation>clavier</translation>
    </message>
    <message>
        <source>joystick #0</source>
        <translation>manette 0</translation>
    </message>
    <message>
        <source>joystick #1</source>
        <translation>manette 1</translation>
    </message>
    <message>
        <source>Default values</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>This PC key is already in use. If you click OK, the VG5000 key
with scancode %02xh (%s) will be no longer emulated.</source>
        <translation>Cette touche du PC est déjà utilisée. Si vous répondez OK,
la touche VG5000 de code %02xh (%s) ne sera plus émulée.</translation>
    </message>
    <message>
        <source>not emulated</source>
        <translation>non émulée</translation>
    </message>
    <message>
        <source>key text unknown</source>
        <translation>texte touche inconnu</translation>
    </message>
    <message>
        <source>Load .sd file...</source>
        <translation>Charger fichier .sd...</translation>
    </message>
    <message>
        <source>Unload .sd file</source>
        <translation>Retirer fichier .sd</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Load tape...</source>
        <translation>Charger cassette...</translation>
    </message>
    <message>
        <source>Unload tape</source>
        <translation>Retirer cassette</translation>
    </message>
    <message>
        <source>Simulate keyboard...</source>
        <translation>Simuler le clavier...</translation>
    </message>
    <message>
        <source>Hard reset</source>
        <translation>Démarrage à froid</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Paramètres...</translation>
    </message>
    <message>
        <source>Keyboard mapping...</source>
        <translation>Configuration du clavier...</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>Ou&amp;tils</translation>
    </message>
    <message>
        <source>Graphic keyboard...</source>
        <translation>Clavier graphique...</translation>
    </message>
    <message>
        <source>Tape unit...</source>
        <translation>Magnétophone...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>MORVIX help...</source>
        <translation>Aide de MORVIX...</translation>
    </message>
    <message>
        <source>About MORVIX...</source>
        <translation>A propos de MORVIX...</translation>
    </message>
    <message>
        <source> MORVIX - Settings</source>
        <translation> MORVIX - Paramètres</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>Tape</source>
        <translation>Cassette</translation>
    </message>
    <message>
        <source>Audible output sound</source>
        <translation>Son audible en sortie</translation>
    </message>
    <message>
        <source>Write enabled</source>
        <translation>Ecriture autorisée</translation>
    </message>
    <message>
        <source>Z80 microprocessor frequency</source>
        <translation>Fréquence du processeur Z80</translation>
    </message>
    <message>
        <source>Sound volume</source>
        <translation>Volume du son</translation>
    </message>
    <message>
        <source>Zoom factor</source>
        <translation>Facteur de zoom</translation>
    </message>
    <message>
        <source> Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>% of 336 pixels</source>
        <translation>% de 336 pixels</translation>
    </message>
    <message>
        <source> Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>% of 270 pixels</source>
        <translation>% de 270 pixels</translation>
    </message>
    <message>
        <source>Restore all default values</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Actual speed</source>
        <translation>Vitesse réelle</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Périphériques</translation>
    </message>
    <message>
        <source> MORVIX - Debugger</source>
        <translation> MORVIX - Mise au point</translation>
    </message>
    <message>
        <source>Z80 microprocessor registers</source>
        <translation>Registres du micro-processeur Z80</translation>
    </message>
    <message>
        <source>I/O ports</source>
        <translation>Ports d&apos;entrées/sorties</translation>
    </message>
    <message>
        <source>Disassembly at PC address</source>
        <translation>Désassemblage à l&apos;adresse de PC</translation>
    </message>
    <message>
        <source>Execution</source>
        <translation>Exécution</translation>
    </message>
    <message>
        <source>Breakpoint</source>
        <translation>Point d&apos;arrêt</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Run to the breakpoint</source>
        <translation>Jusqu&apos;au point d&apos;arrêt</translation>
    </message>
    <message>
        <source>Next step</source>
        <translation>Pas à pas</translation>
    </message>
    <message>
        <source>Subroutine jump</source>
        <translation>Saut subroutine</translation>
    </message>
    <message>
        <source>Disassembly - Dump - Patch</source>
        <translation>Désassemblage - Dump - Patch</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Rafraîchir</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Load binary file</source>
        <translation>Charger un fichier</translation>
    </message>
    <message>
        <source>Byte</source>
        <translation>Octet</translation>
    </message>
    <message>
        <source>Load 4Kbytes</source>
        <translation>Charger 4Koctets</translation>
    </message>
    <message>
        <source>In every listboxes : double-clic to copy selected data to clipboard</source>
        <translation>Dans les listes déroulantes : double-clic pour copier la sélection dans le presse-papier</translation>
    </message>
    <message>
        <source> MORVIX - Keyboard simulation</source>
        <translation> MORVIX - Simulation du clavier</translation>
    </message>
    <message>
        <source>Text file to send</source>
        <translation>Fichier texte à envoyer</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>Two keyboard simulation ways are available :
- Copy some text to the clipboard and click &apos;Simulate with the clipboard&apos;.
- Select a text file in the box above and click &apos;Simulate with the text file&apos;.</source>
        <translation>Deux méthodes de simulation du clavier sont possibles :
- Copier un texte dans le presse-papier et cliquer sur &quot;Simuler avec le presse-papier&quot;.
- Sélectionner un fichier texte dans le cadre ci-dessus et cliquer sur &quot;Simuler avec le fichier texte&quot;.</translation>
    </message>
    <message>
        <source>Refresh display after every new line</source>
        <translation>Rafraîchissement de l&apos;écran à chaque ligne</translation>
    </message>
    <message>
        <source>No display during keyboard simulation (faster)</source>
        <translation>Pas de rafraîchissement de l&apos;écran (rapide)</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Simulate with the clipboard</source>
        <translation>Simuler avec le presse-papier</translation>
    </message>
    <message>
        <source>Simulate with the text file</source>
        <translation>Simuler avec le fichier texte</translation>
    </message>
    <message>
        <source> MORVIX - VG5000 keyboard                     (release the mouse button outside the key to keep it down)</source>
        <translation> MORVIX - Clavier du VG5000                   (relâcher le bouton de la souris en dehors de la touche pour qu&apos;elle reste enfoncée)</translation>
    </message>
    <message>
        <source>New screenshot saved</source>
        <translation>Nouvelle copie d&apos;écran effectuée</translation>
    </message>
    <message>
        <source>Maximum screenshot number is 99</source>
        <translation>Le nombre maximum de copies d&apos;écrans est 99</translation>
    </message>
    <message>
        <source>Screenshot error</source>
        <translation>Erreur de copie d&apos;écran</translation>
    </message>
    <message>
        <source>New snapshot saved</source>
        <translation>Nouvelle sauvegarde effectuée</translation>
    </message>
    <message>
        <source>Maximum snapshot number is 99</source>
        <translation>Le nombre maximum de sauvegardes est 99</translation>
    </message>
    <message>
        <source>Snapshot error</source>
        <translation>Erreur de sauvegarde</translation>
    </message>
    <message>
        <source>Snapshot loaded</source>
        <translation>Sauvegarde restaurée</translation>
    </message>
    <message>
        <source> MORVIX - Tape unit</source>
        <translation> MORVIX - Magnétophone</translation>
    </message>
    <message>
        <source>Load .k7</source>
        <translation>Charger .k7</translation>
    </message>
    <message>
        <source>Unload .k7</source>
        <translation>Retirer .k7</translation>
    </message>
    <message>
        <source>Clipboard access error</source>
        <translation>Erreur d&apos;accès au presse-papier</translation>
    </message>
    <message>
        <source>Save screenshot...</source>
        <translation>Copier l&apos; écran...</translation>
    </message>
    <message>
        <source>Save snapshot...</source>
        <translation>Sauver état actuel...</translation>
    </message>
    <message>
        <source>Restore snapshot...</source>
        <translation>Restaurer état...</translation>
    </message>
    <message>
        <source>Processor pause</source>
        <translation>Pause processeur</translation>
    </message>
    <message>
        <source>Init program</source>
        <translation>Initialisation prog.</translation>
    </message>
    <message>
        <source>Debugger...</source>
        <translation>Mise au point...</translation>
    </message>
</context>
<context>
    <name>Reasons</name>
    <message>
        <source>another program has been writing it for over 5 seconds</source>
        <translation>un autre programme l&apos;écrit depuis plus de 5 secondes</translation>
    </message>
    <message>
        <source>cannot format the empty SD image</source>
        <translation>impossible de formater l&apos;image SD vide</translation>
    </message>
    <message>
        <source> back to check it before writing</source>
        <translation> pour la vérification avant l&apos;écriture</translation>
    </message>
    <message>
        <source> was changed by another program after it was mounted; it is not overwritten</source>
        <translation> : un autre programme a modifié ce fichier depuis son montage ; il n&apos;est pas écrasé</translation>
    </message>
    <message>
        <source> is too large (over 64 MB), not a cassette image</source>
        <translation> : fichier trop grand (plus de 64 Mo), ce n&apos;est pas une image de cassette</translation>
    </message>
    <message>
        <source>not enough memory to extend the tape</source>
        <translation>pas assez de mémoire pour allonger la cassette</translation>
    </message>
    <message>
        <source>not enough memory to load tape file</source>
        <translation>pas assez de mémoire pour charger le fichier cassette</translation>
    </message>
    <message>
        <source>not enough memory for the SD card of</source>
        <translation>pas assez de mémoire pour la carte SD de</translation>
    </message>
    <message>
        <source>write error (disk full or file too long)</source>
        <translation>erreur d&apos;écriture (disque plein ou fichier trop long)</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>cannot write printer file</source>
        <translation>impossible d&apos;écrire le fichier d&apos;imprimante</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>aucun fichier ou dossier de ce nom</translation>
    </message>
    <message>
        <source>is larger than the card (</source>
        <translation>est plus grande que la carte (</translation>
    </message>
    <message>
        <source>cannot create tape file</source>
        <translation>impossible de créer le fichier cassette</translation>
    </message>
    <message>
        <source>cannot write tape file</source>
        <translation>impossible d&apos;écrire le fichier cassette</translation>
    </message>
    <message>
        <source>cannot open tape file</source>
        <translation>impossible d&apos;ouvrir le fichier cassette</translation>
    </message>
    <message>
        <source>cannot read tape file</source>
        <translation>impossible de relire le fichier cassette</translation>
    </message>
    <message>
        <source>cannot create SD image</source>
        <translation>impossible de créer l&apos;image SD</translation>
    </message>
    <message>
        <source>cannot write SD image</source>
        <translation>impossible d&apos;écrire l&apos;image SD</translation>
    </message>
    <message>
        <source>cannot open SD image</source>
        <translation>impossible d&apos;ouvrir l&apos;image SD</translation>
    </message>
    <message>
        <source>cannot read SD image</source>
        <translation>impossible de relire l&apos;image SD</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>plus de place sur le périphérique</translation>
    </message>
    <message>
        <source>a pipe that nothing reads</source>
        <translation>un tube que rien ne lit</translation>
    </message>
    <message>
        <source>no tape file to write to</source>
        <translation>aucun fichier cassette où écrire</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>système de fichiers en lecture seule</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>périphérique ou ressource occupé</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>opération non permise</translation>
    </message>
    <message>
        <source>no SD image is mounted</source>
        <translation>aucune image SD n&apos;est montée</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>quota de disque dépassé</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>erreur d&apos;entrée/sortie</translation>
    </message>
    <message>
        <source>no tape is mounted</source>
        <translation>aucune cassette n&apos;est montée</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>nom de fichier trop long</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>pas assez de mémoire</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source> bytes at most)</source>
        <translation> octets au plus)</translation>
    </message>
    <message>
        <source>too large (over </source>
        <translation>trop grand (plus de </translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>un élément du chemin n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>the SD card of</source>
        <translation>la carte SD de</translation>
    </message>
    <message>
        <source> holds no image</source>
        <translation> ne contient aucune image</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>fichier trop grand</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source> is full (64 MB)</source>
        <translation> est pleine (64 Mo)</translation>
    </message>
    <message>
        <source>cannot encode</source>
        <translation>impossible d&apos;encoder</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>impossible d&apos;écrire</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>impossible de lire</translation>
    </message>
    <message>
        <source>tape file</source>
        <translation>le fichier cassette</translation>
    </message>
    <message>
        <source>SD image</source>
        <translation>l&apos;image SD</translation>
    </message>
    <message>
        <source>the tape</source>
        <translation>la cassette</translation>
    </message>
    <message>
        <source> bytes)</source>
        <translation> octets)</translation>
    </message>
</context>
<context>
    <name>Snapshots</name>
    <message>
        <source>The snapshot %1 cannot be restored: %2.</source>
        <translation>La sauvegarde %1 ne peut pas être restaurée : %2.</translation>
    </message>
    <message>
        <source>The file %1 cannot be restored: it is not a MORVIX snapshot.</source>
        <translation>Le fichier %1 ne peut pas être restauré : ce n&apos;est pas une sauvegarde MORVIX.</translation>
    </message>
    <message>
        <source>Cannot read the snapshot %1: %2.</source>
        <translation>Impossible de lire la sauvegarde %1 : %2.</translation>
    </message>
    <message>
        <source>the file is over %1 bytes</source>
        <translation>le fichier dépasse %1 octets</translation>
    </message>
    <message>
        <source>it is only %1 bytes long, a snapshot has at least 66349</source>
        <translation>il ne fait que %1 octets, une sauvegarde en a au moins 66349</translation>
    </message>
    <message>
        <source>the tape length %1 is not between 0 and %2</source>
        <translation>la longueur de cassette %1 n&apos;est pas entre 0 et %2</translation>
    </message>
    <message>
        <source>it is %1 bytes long where its tape calls for %2</source>
        <translation>il fait %1 octets alors que sa cassette en demande %2</translation>
    </message>
    <message>
        <source>the RAM top %1 is not 0x7FFF, 0xBFFF or 0xFFFF</source>
        <translation>la fin de mémoire %1 n&apos;est ni 0x7FFF, ni 0xBFFF, ni 0xFFFF</translation>
    </message>
    <message>
        <source>the ROM choice %1 is not 0, 1 or 2</source>
        <translation>le choix de ROM %1 n&apos;est pas 0, 1 ou 2</translation>
    </message>
    <message>
        <source>the clock of %1 kHz is not between 400 and 40000</source>
        <translation>la fréquence %1 kHz n&apos;est pas entre 400 et 40000</translation>
    </message>
    <message>
        <source>the language %1 is not 0 or 1</source>
        <translation>la langue %1 n&apos;est pas 0 ou 1</translation>
    </message>
    <message>
        <source>the zoom of %1 % is not between 1 and 999</source>
        <translation>le zoom de %1 % n&apos;est pas entre 1 et 999</translation>
    </message>
    <message>
        <source>the flag %1 is %2 instead of 0 or 1</source>
        <translation>l&apos;indicateur %1 vaut %2 au lieu de 0 ou 1</translation>
    </message>
    <message>
        <source>the tape position %1 is not between 0 and %2</source>
        <translation>la position de cassette %1 n&apos;est pas entre 0 et %2</translation>
    </message>
    <message>
        <source>the path %1 does not end within its 260 bytes</source>
        <translation>le chemin %1 ne se termine pas dans ses 260 octets</translation>
    </message>
    <message>
        <source>The snapshot %1 was not restored: the changed tape could not be written back (%2).</source>
        <translation>La sauvegarde %1 n&apos;a pas été restaurée : la cassette modifiée n&apos;a pas pu être enregistrée (%2).</translation>
    </message>
    <message>
        <source>Cannot write the snapshot %1: %2.</source>
        <translation>Impossible d&apos;écrire la sauvegarde %1 : %2.</translation>
    </message>
</context>
<context>
    <name>morvix::DebuggerDialog</name>
    <message>
        <source>The file could not be loaded:
%1</source>
        <translation>Le fichier n&apos;a pas pu être chargé :
%1</translation>
    </message>
    <message>
        <source>Only the first 65536 bytes of this file were loaded (it is larger than the address space):
%1</source>
        <translation>Seuls les 65536 premiers octets de ce fichier ont été chargés (il dépasse l&apos;espace d&apos;adressage) :
%1</translation>
    </message>
    <message>
        <source>Running slowed down: %1 instructions every 0.1 s</source>
        <translation>En marche au ralenti : %1 instructions toutes les 0,1 s</translation>
    </message>
</context>
<context>
    <name>morvix::DesktopOptions</name>
    <message>
        <source>Sound latency</source>
        <translation>Latence du son</translation>
    </message>
    <message>
        <source>Fill the window</source>
        <translation>Remplir la fenêtre</translation>
    </message>
    <message>
        <source>Symbolic keyboard (follows the PC&apos;s layout)</source>
        <translation>Clavier symbolique (suit la disposition du PC)</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Sharp pixels (whole multiples)</source>
        <translation>Pixels nets (multiples entiers)</translation>
    </message>
    <message>
        <source>%1 buffers (%2 ms)</source>
        <translation>%1 tampons (%2 ms)</translation>
    </message>
    <message>
        <source>Keep the shape</source>
        <translation>Garder les proportions</translation>
    </message>
    <message>
        <source>Clear the list</source>
        <translation>Effacer la liste</translation>
    </message>
</context>
<context>
    <name>morvix::MainWindow</name>
    <message>
        <source>The settings could not be saved; the next start will not have them.

%1</source>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés ; le prochain lancement ne les aura pas.

%1</translation>
    </message>
    <message>
        <source>Changes kept in %1</source>
        <translation>Modifications gardées dans %1</translation>
    </message>
</context>
<context>
    <name>morvix::MappingDialog</name>
    <message>
        <source>This map drives the positional keyboard. The symbolic keyboard is in use: your keys type what your layout prints on them, whatever the map says.</source>
        <translation>Cette configuration s&apos;applique au clavier positionnel. Le clavier symbolique est en service : vos touches tapent ce que votre disposition y inscrit, quelle que soit la configuration.</translation>
    </message>
    <message>
        <source>Use the positional keyboard</source>
        <translation>Passer au clavier positionnel</translation>
    </message>
    <message>
        <source>The default map will be lost at the next start: morvix.key could not be deleted.</source>
        <translation>Les valeurs par défaut seront perdues au prochain démarrage : morvix.key n&apos;a pas pu être supprimé.</translation>
    </message>
    <message>
        <source>The keyboard map could not be saved in morvix.key.</source>
        <translation>La configuration du clavier n&apos;a pas pu être enregistrée dans morvix.key.</translation>
    </message>
</context>
<context>
    <name>morvix::MediaCommands</name>
    <message>
        <source>The SD image is mounted, but the RB7130 SD card interface that reads it is not fitted: MORVIX BASIC answers &quot;No disk interface&quot;.

Tick &quot;RB7130 (SD Card)&quot; in Options &gt; Settings..., then make a File &gt; Hard reset.</source>
        <translation>L&apos;image SD est chargée, mais l&apos;interface de carte SD RB7130 qui la lit n&apos;est pas installée : MORVIX BASIC répond &quot;No disk interface&quot;.

Cochez &quot;RB7130 (SD Card)&quot; dans Options &gt; Paramètres..., puis faites Fichier &gt; Démarrage à froid.</translation>
    </message>
    <message>
        <source>No program was found on the tape %1: it holds no block that a VG5000 writes. It is mounted all the same.</source>
        <translation>Aucun programme n&apos;a été trouvé sur la cassette %1 : elle ne contient aucun bloc écrit par un VG5000. Elle est chargée quand même.</translation>
    </message>
    <message>
        <source>Cannot use %1: MORVIX opens .k7 tapes, .sd images, .mrx snapshots and .bas or .txt listings.</source>
        <translation>Impossible d&apos;utiliser %1 : MORVIX ouvre les cassettes .k7, les images .sd, les instantanés .mrx et les listings .bas ou .txt.</translation>
    </message>
    <message>
        <source>This file no longer exists; it has been taken off the list:</source>
        <translation>Ce fichier n&apos;existe plus ; il est retiré de la liste :</translation>
    </message>
</context>
<context>
    <name>morvix::SnapshotCommands</name>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>No snapshot to restore: F11 has saved none since the program started.</source>
        <translation>Aucun état à restaurer : F11 n&apos;en a enregistré aucun depuis le lancement du programme.</translation>
    </message>
</context>
<context>
    <name>morvix::TypingCommands</name>
    <message>
        <source>Cannot type the text file %1:
%2</source>
        <translation>Impossible de taper le fichier texte %1 :
%2</translation>
    </message>
    <message>
        <source>larger than 16 MB</source>
        <translation>plus de 16 Mo</translation>
    </message>
    <message>
        <source>The program in the machine does not read the keyboard: typing stopped.</source>
        <translation>Le programme en cours ne lit pas le clavier : la frappe est arrêtée.</translation>
    </message>
</context>
<context>
    <name>morvix::UnsavedMedia</name>
    <message>
        <source>Quit without saving</source>
        <translation>Quitter sans enregistrer</translation>
    </message>
    <message>
        <source>Do not quit</source>
        <translation>Ne pas quitter</translation>
    </message>
    <message>
        <source>Restore without saving</source>
        <translation>Restaurer sans enregistrer</translation>
    </message>
    <message>
        <source>Do not restore</source>
        <translation>Ne pas restaurer</translation>
    </message>
    <message>
        <source>Discard the changes</source>
        <translation>Abandonner les modifications</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Overwrite the file</source>
        <translation>Écraser le fichier</translation>
    </message>
    <message>
        <source>Save elsewhere...</source>
        <translation>Enregistrer ailleurs...</translation>
    </message>
    <message>
        <source>The tape has changed and could not be written back:</source>
        <translation>La cassette a été modifiée et n&apos;a pas pu être enregistrée :</translation>
    </message>
    <message>
        <source>The tape file was changed by another program after it was loaded; writing the emulated tape back over it would lose that change:</source>
        <translation>Le fichier de la cassette a été modifié par un autre programme après son chargement ; y réécrire la cassette émulée perdrait cette modification :</translation>
    </message>
    <message>
        <source>Keep the file, drop the tape&apos;s changes</source>
        <translation>Garder le fichier, abandonner les modifications de la cassette</translation>
    </message>
    <message>
        <source>The SD image has changed and could not be written back:</source>
        <translation>L&apos;image SD a été modifiée et n&apos;a pas pu être enregistrée :</translation>
    </message>
    <message>
        <source>The SD image file was changed by another program after it was mounted; writing the emulated card back over it would lose that change:</source>
        <translation>Le fichier de l&apos;image SD a été modifié par un autre programme après son montage ; y réécrire la carte émulée perdrait cette modification :</translation>
    </message>
    <message>
        <source>Keep the file, drop the card&apos;s changes</source>
        <translation>Garder le fichier, abandonner les modifications de la carte</translation>
    </message>
</context>
</TS>
