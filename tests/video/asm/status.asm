; Samples the status byte over several frames, as a program polling the
; chip would see it: AND of all samples at 0x4000, OR at 0x4001.
        org 0
        di
        ld sp, 0x7F00
        ld a, 0x20
        out (0x8F), a
        ld d, 0xFF              ; AND
        ld e, 0x00              ; OR
        ld bc, 8192
sample: in a, (0xCF)
        ld h, a
        and d
        ld d, a
        ld a, h
        or e
        ld e, a
        dec bc
        ld a, b
        or c
        jr nz, sample
        ld a, d
        ld (0x4000), a
        ld a, e
        ld (0x4001), a
        halt
