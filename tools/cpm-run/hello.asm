; End-to-end check of cpm-run: both console calls of the BDOS, then a jump
; to the warm-boot address.
bdos:       equ 0x0005

            org 0x0100
            ld de, greeting
            ld c, 9
            call bdos
            ld hl, tail
next:       ld a, (hl)
            or a
            jr z, done
            ld e, a
            ld c, 2
            push hl
            call bdos
            pop hl
            inc hl
            jr next
done:       jp 0

greeting:   defb "Hello from CP/M$"
tail:       defb " and BDOS 2", 13, 10, 0
