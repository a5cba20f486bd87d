; EF9345 access. The chip is set up for the 40-column 24-bit code: cell
; bytes C (character), B (set and options), A (ink<<4 | paper). The service
; row shows memory row 0 (the status line); with ROR = 8 the 24 screen rows
; 0-23 show memory rows 8-31, so screen row y lives at Y = y + 8.
;
; Port 0x8F latches a register address, port 0xCF reads or writes it;
; addresses 0x28-0x2F also start the command held in R0.

; Wait until the chip is free. The wait is bounded: when nothing counts the
; busy time down (typing fed straight into the processor) we must go on.
; The short bound (about 2600 cycles) covers every command but CLF plus a
; display row; after CLF the long one (about 20000 cycles) is used.
vwait:  push bc
        ld bc,40
        jr vwait1
vwaitl: push bc
        ld bc,300
vwait1: ld a,0x20
        out (0x8F),a
        in a,(0xCF)
        rla
        jr nc,vwait2
        dec bc
        ld a,b
        or c
        jr nz,vwait1
vwait2: pop bc
        ret

; Write A into the register whose address is in B. Uses C.
vout:   ld c,a
        ld a,b
        out (0x8F),a
        ld a,c
        out (0xCF),a
        ret

; Indirect register write: A = value, B = IND command (0x81 TGS, 0x82 MAT,
; 0x83 PAT, 0x84 DOR, 0x87 ROR). Preserves BC, DE, HL.
vind:   push bc
        push af
        call vwait
        pop af
        push bc
        ld b,0x21
        call vout
        pop bc
        ld a,b
        ld b,0x28
        call vout
        pop bc
        ret

; Write one cell: A = character, H = memory row, L = column, E = attribute
; A byte. The main pointer is left on the cell. A screen row whose cell gets
; another attribute A than PLAINA is marked not plain (scroll). Preserves
; BC, DE, HL.
vputat: push af
        ld a,(PLAINA)
        cp e
        call nz,vmark
        ld a,(BLANKR)
        cp h
        call z,vused
        ld a,0x20               ; (vwait, its first look inline)
        out (0x8F),a
        in a,(0xCF)
        rla
        call c,vwait
        ld a,0x22
        out (0x8F),a
        xor a
        jr vput1
; The same with attribute B in D (not plain unless 0).
vputb:  push af
        ld a,(PLAINA)
        cp e
        call nz,vmark
        ld a,d
        or a
        call nz,vmark
        ld a,(BLANKR)
        cp h
        call z,vused
        call vwait
        ld a,0x22
        out (0x8F),a
        ld a,d
vput1:  out (0xCF),a            ; R2: attribute B
        ld a,0x21
        out (0x8F),a
        pop af
        out (0xCF),a            ; R1: the character
        ld a,0x23
        out (0x8F),a
        ld a,e
        out (0xCF),a            ; R3: attribute A
        xor a                   ; KRF write
; The main pointer on row H, column L, and command A started there.
; Preserves BC, DE, HL.
vcmdhl: push af
        ld a,0x26
        out (0x8F),a
        ld a,h
        out (0xCF),a
        ld a,0x27
        out (0x8F),a
        ld a,l
        out (0xCF),a
        ld a,0x28
        out (0x8F),a
        pop af
        out (0xCF),a
        ret

; The row written no longer known blank.
vused:  ld a,0xFF
        ld (BLANKR),a
        ret

; Memory row H marked not plain in LINKS (the service row is not in it).
; Preserves all but A.
vmark:  ld a,h
        sub 8
        ret c
        push hl
        call linkat
        set 1,(hl)
        pop hl
        ret

; Put the main pointer, hence the hardware cursor, on (CURX, CURY).
setcur: push bc
        push hl
        call vwait
        ld hl,(CURX)
        ld a,h
        add a,8
        ld b,0x26
        call vout
        ld a,l
        ld b,0x27
        call vout
        pop hl
        pop bc
        ret

; MAT: margin in the paper colour, flashing complemented cursor while the
; editor waits for a key.
setmat: push bc
        ld a,(ATTR)
        and 7
        ld b,a
        ld a,(CURSON)
        or a
        ld a,b
        jr z,setmat1
        or 0x60
setmat1:
        ld b,0x82
        call vind
        pop bc
        ret

vinit:  xor a
        ld (PAGEFL),a
        ld (AUTOST),a
        ld b,0x81               ; TGS: 24-bit 40-column code, service row = row 0
        call vind
        call setmat
        ld a,0x47               ; PAT: service row and both halves of the bulk,
        ld b,0x83               ; flash
        call vind
        ld a,0x33               ; DOR: user characters in blocks 3 and 7
        ld b,0x84
        call vind
        ld a,0x08               ; ROR: bulk from memory row 8, page 0
        ld b,0x87
        call vind
        ret

; Clear the screen (CLF from row 8) and home the cursor. Preserves BC, DE, HL.
cls:    push bc
        push de
        push hl
        call vwait
        ld a,' '
        ld b,0x21
        call vout
        xor a
        ld b,0x22
        call vout
        ld a,(ATTR)
        ld b,0x23
        call vout
        ld a,8
        ld b,0x26
        call vout
        xor a
        ld b,0x27
        call vout
        ld a,0x05               ; CLF
        ld b,0x28
        call vout
        call vwaitl
        call clrrows
        ld hl,0
        ld (CURX),hl
        call setmat
        call status
        call setcur
        pop hl
        pop de
        pop bc
        ret

; Status line in the service row.
status: ld hl,0x0000            ; memory row 0, column 0
        ld e,0x07               ; black on white
        ld bc,stattxt
status1:
        ld a,(bc)
        or a
        jr z,status2
        call vputat
        inc bc
        inc l
        jr status1
status2:
        ld a,(RAMTOP+1)         ; 0x7F, 0xBF or 0xFF
        rlca
        rlca
        and 3                   ; 1, 2 or 3 banks of 16 KB
        push hl
        ld hl,ramtxt-3
        ld c,a
        ld b,0
        add hl,bc
        add hl,bc
        add hl,bc
        ld b,h
        ld c,l
        pop hl
        ld d,3
status3:
        ld a,(bc)
        call vputat
        inc bc
        inc l
        dec d
        jr nz,status3
status4:
        ld a,' '
        call vputat
        inc l
        ld a,l
        cp 40
        jr c,status4
; "MIN" in the status line while letters are swapped to lower case.
statcase:
        push bc
        push de
        push hl
        ld bc,mintxt
        ld a,(CASEMODE)
        rrca
        jr c,statc1
        ld bc,mintxt+3
statc1: ld hl,27                ; memory row 0, column 27
        ld e,0x07
statc2: ld a,(bc)
        call vputat
        inc bc
        inc l
        ld a,l
        cp 30
        jr c,statc2
        pop hl
        pop de
        pop bc
        ret

mintxt: db "MIN   "

stattxt:
        db " MORVIX BASIC 1."
        db 0x30+VERSION_MINOR
        db "               RAM ", 0
ramtxt: db "16K32K48K"

