; MORVIX BASIC - a BASIC for the VG5000 (Z80, EF9345).
;
; The image is 16 KB. Some entry points are fixed because the machine and
; its tools rely on them: 0x0033 re-initialisation, 0x0038 interrupt, 0x0066
; NMI, 0x02A7..0x02EE key scanner, the tape byte routines at 0x3A81, 0x3AA9,
; 0x3AF3, 0x3B48, the trailer jump at 0x1DFF and the one-byte trailer at
; 0x1FAF. Code is laid out around them; `defs ADDR-$` fails the assembly if
; anything would overlap.
;
; Register conventions in the interpreter: DE is the text pointer, HL a
; whole number or a string, FAC (memory) a number, BC scratch.

        include 'sysvars.inc'
        include 'tokens.inc'

; skipsp with the common case (no space) inline: A = byte at DE after spaces.
SKIPSP: macro
        ld a,(de)
        cp ' '
        call z,skipsp1
        endm

        org 0x0000
        di
        jp cold
; The emulator's tape write trap knows this ROM by this mark: for a refused
; byte (a write-protected tape) the write routine returns with carry set.
        db "MORVIX BASIC"
        include 'hex.asm'

        defs 0x0033-$
        jp warm                 ; Escape key: re-initialise, program kept

        defs 0x0038-$
; 20 ms interrupt: tick counter and key repeat timing. It never touches the
; EF9345, whose latched register address belongs to the main program.
int38:  push af
        push hl
        ld hl,(TICKS)
        inc hl
        ld (TICKS),hl
        ld a,(REPCNT)
        or a
        jr z,int38a
        dec a
        ld (REPCNT),a
int38a: pop hl
        pop af
        ei
        reti
        include 'dlpos.asm'

        defs 0x0066-$
; DELTA key: only raise a flag; the interpreter stops between statements.
nmi66:  push af
        ld a,1
        ld (BRKFLG),a
        pop af
        retn

        include 'video.asm'
        include 'dlinput.asm'

        defs 0x02A7-$
; Key scanner. Entered whenever the editor waits for a key; returns through
; the RET at 0x02EE with the character in A, 0 when no new key. Nothing is
; left on the stack between these two addresses, so a caller that completes
; the routine by jumping to 0x02EE with A set gets the same result.
keyscan:
        call kbody
        jr keyret
        include 'dlmisc.asm'
; (From dialect.asm, in the room before the fixed return.)
stscreen:
        ld a,0x08
stscr1: ld b,0x87
        jp vind

        defs 0x02EE-$
keyret: ret

        include 'keyboard.asm'
        include 'editor.asm'
        include 'interp.asm'
        include 'stmts.asm'
        include 'float.asm'
        include 'tapeold.asm'
        include 'music.asm'
        include 'dlscreen.asm'
        include 'tapemem.asm'
        include 'kwfind.asm'
        include 'cfind.asm'

        defs 0x1DFF-$
; End of a tape block: A holds 0xFF, the trailer routine writes it and the
; trailer pulses. (Cut short by the emulator to the one-byte routine below.)
trjump: jp trailer

        include 'messages.asm'
        include 'dlauto.asm'
        include 'crnq.asm'

        defs 0x1FAF-$
; One-byte trailer: the byte in A through the write-byte routine.
trshort:
        call wrbyte
        ret

        include 'expr.asm'
        include 'strings.asm'
        include 'tapecmd.asm'
        include 'disk.asm'
        include 'fmath.asm'
        include 'graphics.asm'
        include 'numio.asm'
        include 'dlchars.asm'
        include 'dlcursor.asm'
        include 'renum.asm'

        defs 0x3A81-$
        include 'tape.asm'

        include 'keywords.asm'
        include 'rows.asm'
        include 'dialect.asm'

        defs 0x4000-$
