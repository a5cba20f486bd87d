; The 16-bit code with a flashing letter: the scheduler's flash phase must
; show in the picture. KRG writes the attribute first, then the character.
        org 0
        di
        ld sp, 0x7F00
        call wait
        ld e, 0x87              ; ROR: bulk from memory row 8
        ld a, 0x08
        call ind
        ld e, 0x82              ; MAT: magenta margins
        ld a, 0x05
        call ind
        ld e, 0x83              ; PAT: 16-bit code, flash enabled, all rows shown
        ld a, 0xC7
        call ind
        ld de, 0x0800           ; row 8, column 0
        call mainptr
        ld a, 0x0F              ; flashing, white
        ld b, 0x21
        call wreg
        ld a, 'F'
        ld b, 0x22
        call wreg
        ld a, 0x03              ; KRG write, increment
        call cmd
        ld a, 0x07              ; steady white
        ld b, 0x21
        call wreg
        ld a, 's'
        ld b, 0x22
        call wreg
        ld a, 0x03
        call cmd
        halt

        include "ef9345.inc"
