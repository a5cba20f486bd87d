; A ROM's first steps with the EF9345 in the 24-bit code: set up the
; display, clear the page, print a line with KRF and increments, one
; double-width letter, one byte through OCT, then read back what the chip
; holds. Results for the test in RAM from 0x4000:
;   +0 status right after the clear command, +1 status once idle,
;   +2/+3 R1/R3 after a KRF read of row 8 column 1, +4 ROR read back,
;   +5 character generator byte at row 16 column 5, +6 R7 after the line.
        org 0
        di
        ld sp, 0x7F00
        call wait
        ld e, 0x81              ; TGS: 24-bit code, service row from memory row 0
        ld a, 0x00
        call ind
        ld e, 0x82              ; MAT: blue margins, no cursor
        ld a, 0x04
        call ind
        ld e, 0x83              ; PAT: service row and both parts of the bulk
        ld a, 0x07
        call ind
        ld e, 0x84              ; DOR
        ld a, 0x00
        call ind
        ld e, 0x87              ; ROR: bulk from memory row 8
        ld a, 0x08
        call ind

        ld a, ' '               ; clear: spaces, set 0, white on black
        ld b, 0x21
        call wreg
        ld a, 0x00
        ld b, 0x22
        call wreg
        ld a, 0x70
        ld b, 0x23
        call wreg
        ld de, 0x0800           ; row 8, column 0
        call mainptr
        ld a, 0x05              ; CLF, without waiting
        ld b, 0x28
        call wreg
        ld b, 0x20
        call rreg
        ld (0x4000), a
        call wait
        ld b, 0x20
        call rreg
        ld (0x4001), a

        ld de, 0x0800           ; the line, from row 8 column 0
        call mainptr
        ld hl, message
line:   ld a, (hl)
        or a
        jr z, lineend
        ld b, 0x21
        call wreg
        ld a, 0x01              ; KRF write, increment X
        call cmd
        inc hl
        jr line
lineend: ld b, 0x27
        call rreg
        ld (0x4006), a

        ld de, 0x0814           ; row 8, column 20: a double-width W in yellow
        call mainptr
        ld a, 'W'
        ld b, 0x21
        call wreg
        ld a, 0x08
        ld b, 0x22
        call wreg
        ld a, 0x30
        ld b, 0x23
        call wreg
        ld a, 0x00
        call cmd

        ld de, 0x0900           ; row 9, column 0: one byte through OCT
        call mainptr
        ld a, 'Z'
        ld b, 0x21
        call wreg
        ld a, 0x30
        call cmd

        ld de, 0x0801           ; read back row 8, column 1
        call mainptr
        ld a, 0x08
        call cmd
        ld b, 0x21
        call rreg
        ld (0x4002), a
        ld b, 0x23
        call rreg
        ld (0x4003), a

        ld a, 0x8F              ; IND read of ROR
        call cmd
        ld b, 0x21
        call rreg
        ld (0x4004), a

        ld de, 0x1005           ; character generator byte 16 x 64 + 5
        call mainptr
        ld a, 0x88
        call cmd
        ld b, 0x21
        call rreg
        ld (0x4005), a
        halt

message: defm "HELLO, VG5000"
        defb 0

        include "ef9345.inc"
