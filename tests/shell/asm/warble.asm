; A sound that does not repeat within a test: pulses whose lengths and levels
; follow a 16-bit LFSR, so a sample lost or played twice shifts everything
; after it. Runs as "morvix.rom" with interrupts off.
        org 0
        di
        ld hl, 0xACE1
loop:   srl h           ; Galois LFSR, taps 0xB400
        rr l
        jr nc, keep
        ld a, h
        xor 0xB4
        ld h, a
keep:   ld a, l
        and 0x01        ; the sound line follows bit 0
        out (0xAF), a
        ld a, l
        and 0x3F
        inc a
        ld b, a
wait:   djnz wait
        jr loop
        defs 0x4000 - $
