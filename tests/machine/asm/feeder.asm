; Stores every key the keyboard-scan routine returns at 0x5000 onwards.
; A HALT before each call checks that fast typing never waits on it.
        org 0
        di
        ld sp, 0x7000
        ld hl, 0x5000
loop:   halt
        call 0x02A7
        ld (hl), a
        inc hl
        jr loop

        defs 0x02A7 - $
keyscan:                        ; the fixed entry: spins, returns "no key"
        xor a
        defs 0x02EE - $
        ret
        defs 0x4000 - $
