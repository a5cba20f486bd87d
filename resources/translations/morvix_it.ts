<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Boxes</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>Save the SD image as</source>
        <translation>Salva l&apos;immagine SD come</translation>
    </message>
    <message>
        <source>Save the screenshot as</source>
        <translation>Salva la schermata come</translation>
    </message>
    <message>
        <source>Save the snapshot as</source>
        <translation>Salva lo stato come</translation>
    </message>
    <message>
        <source>Save the tape as</source>
        <translation>Salva la cassetta come</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva come</translation>
    </message>
    <message>
        <source>%1
This file does not exist.
Create it?</source>
        <translation>%1
Questo file non esiste.
Crearlo?</translation>
    </message>
    <message>
        <source>%1
This file already exists.
Replace it?</source>
        <translation>%1
Questo file esiste già.
Sostituirlo?</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Invio</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Maiusc</translation>
    </message>
    <message>
        <source>Right Shift</source>
        <translation>Maiusc destro</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Spazio</translation>
    </message>
    <message>
        <source>Caps Lock</source>
        <translation>Bloc Maiusc</translation>
    </message>
    <message>
        <source>Scroll Lock</source>
        <translation>Bloc Scorr</translation>
    </message>
    <message>
        <source>Num Del</source>
        <translation>Num Canc</translation>
    </message>
    <message>
        <source>Sys Req</source>
        <translation>Sist</translation>
    </message>
    <message>
        <source>Num Enter</source>
        <translation>Num Invio</translation>
    </message>
    <message>
        <source>Right Ctrl</source>
        <translation>Ctrl destro</translation>
    </message>
    <message>
        <source>Print Screen</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>Num Lock</source>
        <translation>Bloc Num</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Page Up</source>
        <translation>Pagina su</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Giù</translation>
    </message>
    <message>
        <source>Page Down</source>
        <translation>Pagina giù</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Ins</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Canc</translation>
    </message>
    <message>
        <source>Left Super</source>
        <translation>Super sinistro</translation>
    </message>
    <message>
        <source>Right Super</source>
        <translation>Super destro</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>Italian</source>
        <translation>Italiano</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Warp (hold F2)</source>
        <translation>Velocità massima (F2 premuto)</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source> MORVIX %s - Philips/Radiola/Schneider VG5000µ emulator</source>
        <translation> MORVIX %s - Emulatore del VG5000µ Philips/Radiola/Schneider</translation>
    </message>
    <message>
        <source> About MORVIX</source>
        <translation> Informazioni su MORVIX</translation>
    </message>
    <message>
        <source>MORVIX - Version %s</source>
        <translation>MORVIX - Versione %s</translation>
    </message>
    <message>
        <source>Emulator for Linux of Philips/Radiola/Schneider VG5000µ.</source>
        <translation>Emulatore per Linux del VG5000µ Philips/Radiola/Schneider.</translation>
    </message>
    <message>
        <source>Documentation and sources: see the files supplied with the program</source>
        <translation>Documentazione e sorgenti: vedere i file forniti con il programma</translation>
    </message>
    <message>
        <source>License</source>
        <translation>Licenza</translation>
    </message>
    <message>
        <source>MORVIX is free software: you may copy, distribute and modify it.

It is provided as is, without any warranty, express or implied, including fitness for a particular purpose.

The ROM images, tapes and cards you use remain subject to their authors&apos; rights.</source>
        <translation>MORVIX è software libero: potete copiarlo, distribuirlo e modificarlo.

È fornito così com&apos;è, senza alcuna garanzia, espressa o implicita, compresa l&apos;idoneità a un uso particolare.

Le immagini ROM, le cassette e le schede che usate restano soggette ai diritti dei loro autori.</translation>
    </message>
    <message>
        <source> MORVIX - Help</source>
        <translation> MORVIX - Guida</translation>
    </message>
    <message>
        <source> MORVIX - Warning</source>
        <translation> MORVIX - Avviso</translation>
    </message>
    <message>
        <source> MORVIX - Fatal error</source>
        <translation> MORVIX - Errore fatale</translation>
    </message>
    <message>
        <source> MORVIX - Acknowledgment</source>
        <translation> MORVIX - Conferma</translation>
    </message>
    <message>
        <source>Reboot needed - Do you want to continue ?</source>
        <translation>Riavvio necessario - Continuare ?</translation>
    </message>
    <message>
        <source>In case of repetitive warning,
reset emulated computer or modify
options settings before clicking OK</source>
        <translation>Se l&apos;avviso si ripete,
reinizializzate il computer emulato
o cambiate le opzioni prima di fare clic su OK</translation>
    </message>
    <message>
        <source>Window registration failed</source>
        <translation>Registrazione della finestra non riuscita</translation>
    </message>
    <message>
        <source>Window creation failed</source>
        <translation>Creazione della finestra non riuscita</translation>
    </message>
    <message>
        <source>CreateDIBSection Failed</source>
        <translation>Errore CreateDIBSection</translation>
    </message>
    <message>
        <source>K7 file open error</source>
        <translation>Errore di apertura del file K7</translation>
    </message>
    <message>
        <source>Tape unit is empty</source>
        <translation>Nessuna cassetta</translation>
    </message>
    <message>
        <source>End of tape. Please rewind.</source>
        <translation>Fine della cassetta. Riavvolgere.</translation>
    </message>
    <message>
        <source>Printer file write error</source>
        <translation>Errore di scrittura del file della stampante</translation>
    </message>
    <message>
        <source>K7 is write protected</source>
        <translation>File K7 protetto da scrittura</translation>
    </message>
    <message>
        <source>Copy selected lines to the clipboard ?</source>
        <translation>Copiare la selezione negli appunti ?</translation>
    </message>
    <message>
        <source>SD file open error</source>
        <translation>Errore di apertura del file SD</translation>
    </message>
    <message>
        <source>SD file write error</source>
        <translation>Errore di scrittura del file SD</translation>
    </message>
    <message>
        <source>Memory allocation failure for the SD card</source>
        <translation>Memoria insufficiente per la scheda SD</translation>
    </message>
    <message>
        <source> VG5000 AZERTY keyboard mapping</source>
        <translation> Configurazione della tastiera VG5000 AZERTY</translation>
    </message>
    <message>
        <source>VG5000 scancode</source>
        <translation>Scancode VG5000</translation>
    </message>
    <message>
        <source>To change the keyboard map : Click the VG5000 key, then press the corresponding PC key</source>
        <translation>Per cambiare la configurazione: fate clic sul tasto del VG5000, poi premete il tasto corrispondente del PC</translation>
    </message>
    <message>
        <source>Don&apos;t use Windows special keys, nor morvix shortcuts : Escape, Pause and function keys</source>
        <translation>Non usate i tasti speciali di Windows, né le scorciatoie di morvix: Esc, Pausa e tasti funzione</translation>
    </message>
    <message>
        <source>keyboard</source>
        <translation>tastiera</translation>
    </message>
    <message>
        <source>joystick #0</source>
        <translation>joystick 0</translation>
    </message>
    <message>
        <source>joystick #1</source>
        <translation>joystick 1</translation>
    </message>
    <message>
        <source>Default values</source>
        <translation>Valori predefiniti</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>This PC key is already in use. If you click OK, the VG5000 key
with scancode %02xh (%s) will be no longer emulated.</source>
        <translation>Questo tasto del PC è già in uso. Se rispondete OK, il tasto VG5000
con codice %02xh (%s) non sarà più emulato.</translation>
    </message>
    <message>
        <source>not emulated</source>
        <translation>non emulato</translation>
    </message>
    <message>
        <source>key text unknown</source>
        <translation>nome del tasto sconosciuto</translation>
    </message>
    <message>
        <source>Load .sd file...</source>
        <translation>Carica file .sd...</translation>
    </message>
    <message>
        <source>Unload .sd file</source>
        <translation>Rimuovi file .sd</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Load tape...</source>
        <translation>Carica cassetta...</translation>
    </message>
    <message>
        <source>Unload tape</source>
        <translation>Rimuovi cassetta</translation>
    </message>
    <message>
        <source>Simulate keyboard...</source>
        <translation>Simula la tastiera...</translation>
    </message>
    <message>
        <source>Hard reset</source>
        <translation>Avvio a freddo</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opzioni</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Impostazioni...</translation>
    </message>
    <message>
        <source>Keyboard mapping...</source>
        <translation>Configurazione della tastiera...</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Strumenti</translation>
    </message>
    <message>
        <source>Graphic keyboard...</source>
        <translation>Tastiera grafica...</translation>
    </message>
    <message>
        <source>Tape unit...</source>
        <translation>Registratore...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>MORVIX help...</source>
        <translation>Guida di MORVIX...</translation>
    </message>
    <message>
        <source>About MORVIX...</source>
        <translation>Informazioni su MORVIX...</translation>
    </message>
    <message>
        <source> MORVIX - Settings</source>
        <translation> MORVIX - Impostazioni</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Francese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Inglese</translation>
    </message>
    <message>
        <source>Tape</source>
        <translation>Cassetta</translation>
    </message>
    <message>
        <source>Audible output sound</source>
        <translation>Suono udibile in uscita</translation>
    </message>
    <message>
        <source>Write enabled</source>
        <translation>Scrittura permessa</translation>
    </message>
    <message>
        <source>Z80 microprocessor frequency</source>
        <translation>Frequenza del processore Z80</translation>
    </message>
    <message>
        <source>Sound volume</source>
        <translation>Volume del suono</translation>
    </message>
    <message>
        <source>Zoom factor</source>
        <translation>Fattore di zoom</translation>
    </message>
    <message>
        <source> Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>% of 336 pixels</source>
        <translation>% di 336 pixel</translation>
    </message>
    <message>
        <source> Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>% of 270 pixels</source>
        <translation>% di 270 pixel</translation>
    </message>
    <message>
        <source>Restore all default values</source>
        <translation>Ripristina i valori predefiniti</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Actual speed</source>
        <translation>Velocità reale</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Periferiche</translation>
    </message>
    <message>
        <source> MORVIX - Debugger</source>
        <translation> MORVIX - Debugger</translation>
    </message>
    <message>
        <source>Z80 microprocessor registers</source>
        <translation>Registri del microprocessore Z80</translation>
    </message>
    <message>
        <source>I/O ports</source>
        <translation>Porte di ingresso/uscita</translation>
    </message>
    <message>
        <source>Disassembly at PC address</source>
        <translation>Disassemblato all&apos;indirizzo di PC</translation>
    </message>
    <message>
        <source>Execution</source>
        <translation>Esecuzione</translation>
    </message>
    <message>
        <source>Breakpoint</source>
        <translation>Punto di arresto</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ferma</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Disattivato</translation>
    </message>
    <message>
        <source>Run to the breakpoint</source>
        <translation>Fino al punto di arresto</translation>
    </message>
    <message>
        <source>Next step</source>
        <translation>Passo a passo</translation>
    </message>
    <message>
        <source>Subroutine jump</source>
        <translation>Salta la subroutine</translation>
    </message>
    <message>
        <source>Disassembly - Dump - Patch</source>
        <translation>Disassemblato - Dump - Patch</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Indirizzo</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valore</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Load binary file</source>
        <translation>Carica un file</translation>
    </message>
    <message>
        <source>Byte</source>
        <translation>Byte</translation>
    </message>
    <message>
        <source>Load 4Kbytes</source>
        <translation>Carica 4 Kbyte</translation>
    </message>
    <message>
        <source>In every listboxes : double-clic to copy selected data to clipboard</source>
        <translation>In tutti gli elenchi: doppio clic per copiare la selezione negli appunti</translation>
    </message>
    <message>
        <source> MORVIX - Keyboard simulation</source>
        <translation> MORVIX - Simulazione della tastiera</translation>
    </message>
    <message>
        <source>Text file to send</source>
        <translation>File di testo da inviare</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Sfoglia...</translation>
    </message>
    <message>
        <source>Two keyboard simulation ways are available :
- Copy some text to the clipboard and click &apos;Simulate with the clipboard&apos;.
- Select a text file in the box above and click &apos;Simulate with the text file&apos;.</source>
        <translation>La tastiera si può simulare in due modi:
- Copiare un testo negli appunti e fare clic su &quot;Simula con gli appunti&quot;.
- Scegliere un file di testo nel riquadro qui sopra e fare clic su &quot;Simula con il file di testo&quot;.</translation>
    </message>
    <message>
        <source>Refresh display after every new line</source>
        <translation>Aggiorna lo schermo a ogni riga</translation>
    </message>
    <message>
        <source>No display during keyboard simulation (faster)</source>
        <translation>Nessun aggiornamento dello schermo (più veloce)</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Abbandona</translation>
    </message>
    <message>
        <source>Simulate with the clipboard</source>
        <translation>Simula con gli appunti</translation>
    </message>
    <message>
        <source>Simulate with the text file</source>
        <translation>Simula con il file di testo</translation>
    </message>
    <message>
        <source> MORVIX - VG5000 keyboard                     (release the mouse button outside the key to keep it down)</source>
        <translation> MORVIX - Tastiera del VG5000                     (rilasciare il pulsante del mouse fuori dal tasto per tenerlo premuto)</translation>
    </message>
    <message>
        <source>New screenshot saved</source>
        <translation>Nuova schermata salvata</translation>
    </message>
    <message>
        <source>Maximum screenshot number is 99</source>
        <translation>Il numero massimo di schermate è 99</translation>
    </message>
    <message>
        <source>Screenshot error</source>
        <translation>Errore di schermata</translation>
    </message>
    <message>
        <source>New snapshot saved</source>
        <translation>Nuovo stato salvato</translation>
    </message>
    <message>
        <source>Maximum snapshot number is 99</source>
        <translation>Il numero massimo di stati salvati è 99</translation>
    </message>
    <message>
        <source>Snapshot error</source>
        <translation>Errore di salvataggio</translation>
    </message>
    <message>
        <source>Snapshot loaded</source>
        <translation>Stato ripristinato</translation>
    </message>
    <message>
        <source> MORVIX - Tape unit</source>
        <translation> MORVIX - Registratore</translation>
    </message>
    <message>
        <source>Load .k7</source>
        <translation>Carica .k7</translation>
    </message>
    <message>
        <source>Unload .k7</source>
        <translation>Rimuovi .k7</translation>
    </message>
    <message>
        <source>Clipboard access error</source>
        <translation>Errore di accesso agli appunti</translation>
    </message>
    <message>
        <source>Save screenshot...</source>
        <translation>Salva schermata...</translation>
    </message>
    <message>
        <source>Save snapshot...</source>
        <translation>Salva stato...</translation>
    </message>
    <message>
        <source>Restore snapshot...</source>
        <translation>Ripristina stato...</translation>
    </message>
    <message>
        <source>Processor pause</source>
        <translation>Pausa processore</translation>
    </message>
    <message>
        <source>Init program</source>
        <translation>Inizializza programma</translation>
    </message>
    <message>
        <source>Debugger...</source>
        <translation>Debugger...</translation>
    </message>
</context>
<context>
    <name>Reasons</name>
    <message>
        <source>another program has been writing it for over 5 seconds</source>
        <translation>un altro programma lo sta scrivendo da più di 5 secondi</translation>
    </message>
    <message>
        <source>cannot format the empty SD image</source>
        <translation>impossibile formattare l&apos;immagine SD vuota</translation>
    </message>
    <message>
        <source> back to check it before writing</source>
        <translation> per il controllo prima della scrittura</translation>
    </message>
    <message>
        <source> was changed by another program after it was mounted; it is not overwritten</source>
        <translation>: un altro programma ha modificato questo file dopo il montaggio; non viene sovrascritto</translation>
    </message>
    <message>
        <source> is too large (over 64 MB), not a cassette image</source>
        <translation>: file troppo grande (oltre 64 MB), non è un&apos;immagine di cassetta</translation>
    </message>
    <message>
        <source>not enough memory to extend the tape</source>
        <translation>memoria insufficiente per allungare la cassetta</translation>
    </message>
    <message>
        <source>not enough memory to load tape file</source>
        <translation>memoria insufficiente per caricare il file della cassetta</translation>
    </message>
    <message>
        <source>not enough memory for the SD card of</source>
        <translation>memoria insufficiente per la scheda SD di</translation>
    </message>
    <message>
        <source>write error (disk full or file too long)</source>
        <translation>errore di scrittura (disco pieno o file troppo lungo)</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>troppi livelli di collegamenti simbolici</translation>
    </message>
    <message>
        <source>cannot write printer file</source>
        <translation>impossibile scrivere il file della stampante</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>file o cartella inesistente</translation>
    </message>
    <message>
        <source>is larger than the card (</source>
        <translation>è più grande della scheda (</translation>
    </message>
    <message>
        <source>cannot create tape file</source>
        <translation>impossibile creare il file della cassetta</translation>
    </message>
    <message>
        <source>cannot write tape file</source>
        <translation>impossibile scrivere il file della cassetta</translation>
    </message>
    <message>
        <source>cannot open tape file</source>
        <translation>impossibile aprire il file della cassetta</translation>
    </message>
    <message>
        <source>cannot read tape file</source>
        <translation>impossibile rileggere il file della cassetta</translation>
    </message>
    <message>
        <source>cannot create SD image</source>
        <translation>impossibile creare l&apos;immagine SD</translation>
    </message>
    <message>
        <source>cannot write SD image</source>
        <translation>impossibile scrivere l&apos;immagine SD</translation>
    </message>
    <message>
        <source>cannot open SD image</source>
        <translation>impossibile aprire l&apos;immagine SD</translation>
    </message>
    <message>
        <source>cannot read SD image</source>
        <translation>impossibile rileggere l&apos;immagine SD</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>spazio esaurito sul dispositivo</translation>
    </message>
    <message>
        <source>a pipe that nothing reads</source>
        <translation>una pipe che nessuno legge</translation>
    </message>
    <message>
        <source>no tape file to write to</source>
        <translation>nessun file di cassetta su cui scrivere</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>file system in sola lettura</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>dispositivo o risorsa occupati</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>operazione non permessa</translation>
    </message>
    <message>
        <source>no SD image is mounted</source>
        <translation>nessuna immagine SD montata</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>quota del disco superata</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>non è un file normale</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>errore di ingresso/uscita</translation>
    </message>
    <message>
        <source>no tape is mounted</source>
        <translation>nessuna cassetta montata</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>nome del file troppo lungo</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>memoria insufficiente</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>permesso negato</translation>
    </message>
    <message>
        <source> bytes at most)</source>
        <translation> byte al massimo)</translation>
    </message>
    <message>
        <source>too large (over </source>
        <translation>troppo grande (oltre </translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>un elemento del percorso non è una cartella</translation>
    </message>
    <message>
        <source>the SD card of</source>
        <translation>la scheda SD di</translation>
    </message>
    <message>
        <source> holds no image</source>
        <translation> non contiene alcuna immagine</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>file troppo grande</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>è una cartella</translation>
    </message>
    <message>
        <source> is full (64 MB)</source>
        <translation> è piena (64 MB)</translation>
    </message>
    <message>
        <source>cannot encode</source>
        <translation>impossibile codificare</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>impossibile scrivere</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>impossibile leggere</translation>
    </message>
    <message>
        <source>tape file</source>
        <translation>il file della cassetta</translation>
    </message>
    <message>
        <source>SD image</source>
        <translation>l&apos;immagine SD</translation>
    </message>
    <message>
        <source>the tape</source>
        <translation>la cassetta</translation>
    </message>
    <message>
        <source> bytes)</source>
        <translation> byte)</translation>
    </message>
</context>
<context>
    <name>Snapshots</name>
    <message>
        <source>The snapshot %1 cannot be restored: %2.</source>
        <translation>Lo stato %1 non può essere ripristinato: %2.</translation>
    </message>
    <message>
        <source>The file %1 cannot be restored: it is not a MORVIX snapshot.</source>
        <translation>Il file %1 non può essere ripristinato: non è uno stato salvato da MORVIX.</translation>
    </message>
    <message>
        <source>Cannot read the snapshot %1: %2.</source>
        <translation>Impossibile leggere lo stato %1: %2.</translation>
    </message>
    <message>
        <source>the file is over %1 bytes</source>
        <translation>il file supera %1 byte</translation>
    </message>
    <message>
        <source>it is only %1 bytes long, a snapshot has at least 66349</source>
        <translation>è lungo solo %1 byte, uno stato ne ha almeno 66349</translation>
    </message>
    <message>
        <source>the tape length %1 is not between 0 and %2</source>
        <translation>la lunghezza della cassetta %1 non è tra 0 e %2</translation>
    </message>
    <message>
        <source>it is %1 bytes long where its tape calls for %2</source>
        <translation>è lungo %1 byte mentre la sua cassetta ne richiede %2</translation>
    </message>
    <message>
        <source>the RAM top %1 is not 0x7FFF, 0xBFFF or 0xFFFF</source>
        <translation>la fine della memoria %1 non è 0x7FFF, 0xBFFF o 0xFFFF</translation>
    </message>
    <message>
        <source>the ROM choice %1 is not 0, 1 or 2</source>
        <translation>la scelta della ROM %1 non è 0, 1 o 2</translation>
    </message>
    <message>
        <source>the clock of %1 kHz is not between 400 and 40000</source>
        <translation>la frequenza di %1 kHz non è tra 400 e 40000</translation>
    </message>
    <message>
        <source>the language %1 is not 0 or 1</source>
        <translation>la lingua %1 non è 0 o 1</translation>
    </message>
    <message>
        <source>the zoom of %1 % is not between 1 and 999</source>
        <translation>lo zoom del %1 % non è tra 1 e 999</translation>
    </message>
    <message>
        <source>the flag %1 is %2 instead of 0 or 1</source>
        <translation>l&apos;indicatore %1 vale %2 invece di 0 o 1</translation>
    </message>
    <message>
        <source>the tape position %1 is not between 0 and %2</source>
        <translation>la posizione della cassetta %1 non è tra 0 e %2</translation>
    </message>
    <message>
        <source>the path %1 does not end within its 260 bytes</source>
        <translation>il percorso %1 non finisce entro i suoi 260 byte</translation>
    </message>
    <message>
        <source>The snapshot %1 was not restored: the changed tape could not be written back (%2).</source>
        <translation>Lo stato %1 non è stato ripristinato: non è stato possibile salvare la cassetta modificata (%2).</translation>
    </message>
    <message>
        <source>Cannot write the snapshot %1: %2.</source>
        <translation>Impossibile scrivere lo stato %1: %2.</translation>
    </message>
</context>
<context>
    <name>morvix::DebuggerDialog</name>
    <message>
        <source>The file could not be loaded:
%1</source>
        <translation>Impossibile caricare il file:
%1</translation>
    </message>
    <message>
        <source>Only the first 65536 bytes of this file were loaded (it is larger than the address space):
%1</source>
        <translation>Sono stati caricati solo i primi 65536 byte di questo file (supera lo spazio di indirizzamento):
%1</translation>
    </message>
    <message>
        <source>Running slowed down: %1 instructions every 0.1 s</source>
        <translation>In esecuzione rallentata: %1 istruzioni ogni 0,1 s</translation>
    </message>
</context>
<context>
    <name>morvix::DesktopOptions</name>
    <message>
        <source>Sound latency</source>
        <translation>Latenza del suono</translation>
    </message>
    <message>
        <source>Fill the window</source>
        <translation>Riempi la finestra</translation>
    </message>
    <message>
        <source>Symbolic keyboard (follows the PC&apos;s layout)</source>
        <translation>Tastiera simbolica (segue la disposizione del PC)</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Immagine</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Sharp pixels (whole multiples)</source>
        <translation>Pixel nitidi (multipli interi)</translation>
    </message>
    <message>
        <source>%1 buffers (%2 ms)</source>
        <translation>%1 buffer (%2 ms)</translation>
    </message>
    <message>
        <source>Keep the shape</source>
        <translation>Mantieni le proporzioni</translation>
    </message>
    <message>
        <source>Clear the list</source>
        <translation>Svuota l&apos;elenco</translation>
    </message>
</context>
<context>
    <name>morvix::MainWindow</name>
    <message>
        <source>The settings could not be saved; the next start will not have them.

%1</source>
        <translation>Non è stato possibile salvare le impostazioni; il prossimo avvio non le avrà.

%1</translation>
    </message>
    <message>
        <source>Changes kept in %1</source>
        <translation>Modifiche conservate in %1</translation>
    </message>
</context>
<context>
    <name>morvix::MappingDialog</name>
    <message>
        <source>This map drives the positional keyboard. The symbolic keyboard is in use: your keys type what your layout prints on them, whatever the map says.</source>
        <translation>Questa mappatura vale per la tastiera posizionale. È in uso la tastiera simbolica: i tasti scrivono ciò che la disposizione vi riporta, qualunque sia la mappatura.</translation>
    </message>
    <message>
        <source>Use the positional keyboard</source>
        <translation>Usa la tastiera posizionale</translation>
    </message>
    <message>
        <source>The default map will be lost at the next start: morvix.key could not be deleted.</source>
        <translation>I valori predefiniti andranno persi al prossimo avvio: impossibile eliminare morvix.key.</translation>
    </message>
    <message>
        <source>The keyboard map could not be saved in morvix.key.</source>
        <translation>Impossibile salvare la configurazione della tastiera in morvix.key.</translation>
    </message>
</context>
<context>
    <name>morvix::MediaCommands</name>
    <message>
        <source>The SD image is mounted, but the RB7130 SD card interface that reads it is not fitted: MORVIX BASIC answers &quot;No disk interface&quot;.

Tick &quot;RB7130 (SD Card)&quot; in Options &gt; Settings..., then make a File &gt; Hard reset.</source>
        <translation>L&apos;immagine SD è montata, ma l&apos;interfaccia per schede SD RB7130 che la legge non è installata: MORVIX BASIC risponde &quot;No disk interface&quot;.

Spuntate &quot;RB7130 (SD Card)&quot; in Opzioni &gt; Impostazioni..., poi fate File &gt; Avvio a freddo.</translation>
    </message>
    <message>
        <source>No program was found on the tape %1: it holds no block that a VG5000 writes. It is mounted all the same.</source>
        <translation>Nessun programma trovato sulla cassetta %1: non contiene alcun blocco scritto da un VG5000. È caricata comunque.</translation>
    </message>
    <message>
        <source>Cannot use %1: MORVIX opens .k7 tapes, .sd images, .mrx snapshots and .bas or .txt listings.</source>
        <translation>Impossibile usare %1: MORVIX apre le cassette .k7, le immagini .sd, gli stati salvati .mrx e i listati .bas o .txt.</translation>
    </message>
    <message>
        <source>This file no longer exists; it has been taken off the list:</source>
        <translation>Questo file non esiste più; è stato tolto dall&apos;elenco:</translation>
    </message>
</context>
<context>
    <name>morvix::SnapshotCommands</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>No snapshot to restore: F11 has saved none since the program started.</source>
        <translation>Nessuno stato da ripristinare: F11 non ne ha salvato alcuno dall&apos;avvio del programma.</translation>
    </message>
</context>
<context>
    <name>morvix::TypingCommands</name>
    <message>
        <source>Cannot type the text file %1:
%2</source>
        <translation>Impossibile digitare il file di testo %1:
%2</translation>
    </message>
    <message>
        <source>larger than 16 MB</source>
        <translation>più di 16 MB</translation>
    </message>
    <message>
        <source>The program in the machine does not read the keyboard: typing stopped.</source>
        <translation>Il programma in esecuzione non legge la tastiera: digitazione interrotta.</translation>
    </message>
</context>
<context>
    <name>morvix::UnsavedMedia</name>
    <message>
        <source>Quit without saving</source>
        <translation>Esci senza salvare</translation>
    </message>
    <message>
        <source>Do not quit</source>
        <translation>Non uscire</translation>
    </message>
    <message>
        <source>Restore without saving</source>
        <translation>Ripristina senza salvare</translation>
    </message>
    <message>
        <source>Do not restore</source>
        <translation>Non ripristinare</translation>
    </message>
    <message>
        <source>Discard the changes</source>
        <translation>Abbandona le modifiche</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Overwrite the file</source>
        <translation>Sovrascrivi il file</translation>
    </message>
    <message>
        <source>Save elsewhere...</source>
        <translation>Salva altrove...</translation>
    </message>
    <message>
        <source>The tape has changed and could not be written back:</source>
        <translation>La cassetta è stata modificata e non è stato possibile salvarla:</translation>
    </message>
    <message>
        <source>The tape file was changed by another program after it was loaded; writing the emulated tape back over it would lose that change:</source>
        <translation>Il file della cassetta è stato modificato da un altro programma dopo il caricamento; riscriverci la cassetta emulata farebbe perdere quella modifica:</translation>
    </message>
    <message>
        <source>Keep the file, drop the tape&apos;s changes</source>
        <translation>Tieni il file, abbandona le modifiche della cassetta</translation>
    </message>
    <message>
        <source>The SD image has changed and could not be written back:</source>
        <translation>L&apos;immagine SD è stata modificata e non è stato possibile salvarla:</translation>
    </message>
    <message>
        <source>The SD image file was changed by another program after it was mounted; writing the emulated card back over it would lose that change:</source>
        <translation>Il file dell&apos;immagine SD è stato modificato da un altro programma dopo il montaggio; riscriverci la scheda emulata farebbe perdere quella modifica:</translation>
    </message>
    <message>
        <source>Keep the file, drop the card&apos;s changes</source>
        <translation>Tieni il file, abbandona le modifiche della scheda</translation>
    </message>
</context>
</TS>
