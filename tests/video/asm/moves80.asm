; Moves, the row increment, the alarm and the 80-column code, programmed
; through the ports. Results in RAM from 0x4000:
;   +0 R6 after INY from row 31, +1 status after OCT with carry from the
;   last cell, +2 R7 after two KRL writes with increment.
        org 0
        di
        ld sp, 0x7F00
        call wait
        ld e, 0x87              ; ROR: bulk from memory row 8
        ld a, 0x08
        call ind
        ld e, 0x83              ; PAT: everything shown
        ld a, 0x07
        call ind

        ld de, 0x0A00           ; row 10: "0123456789" in three bytes per cell
        call mainptr
        ld a, 0x00
        ld b, 0x22
        call wreg
        ld a, 0x60
        ld b, 0x23
        call wreg
        ld c, '0'
digits: ld a, c
        ld b, 0x21
        call wreg
        ld a, 0x01
        call cmd
        inc c
        ld a, c
        cp '9' + 1
        jr nz, digits

        ld de, 0x0A00           ; MVT, main to auxiliary, stopping: a whole row
        call mainptr
        ld de, 0x1400           ; to row 20
        call auxptr
        ld a, 0xF5
        call cmd

        ld de, 0x1F05           ; INY from row 31
        call mainptr
        ld a, 0xB0
        call cmd
        ld b, 0x26
        call rreg
        ld (0x4000), a

        ld de, 0x1F27           ; OCT with carry at row 31, column 39
        call mainptr
        ld a, '!'
        ld b, 0x21
        call wreg
        ld a, 0x31
        call cmd
        ld b, 0x20
        call rreg
        ld (0x4001), a

        ld e, 0x84              ; DOR: colours 2 and 6 for the 80-column code
        ld a, 0x62
        call ind
        ld e, 0x81              ; TGS: 80 columns
        ld a, 0xC0
        call ind
        ld de, 0x0C00           ; row 12, column 0: 'a' attribute 1, then 'b' attribute 2
        call mainptr
        ld a, 'a'
        ld b, 0x21
        call wreg
        ld a, 0x10
        ld b, 0x23
        call wreg
        ld a, 0x51
        call cmd
        ld a, 'b'
        ld b, 0x21
        call wreg
        ld a, 0x02
        ld b, 0x23
        call wreg
        ld a, 0x51
        call cmd
        ld b, 0x27
        call rreg
        ld (0x4002), a
        halt

        include "ef9345.inc"
