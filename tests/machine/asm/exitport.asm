; Reports 42 on port 0x42, then stops.
        org 0
        ld a, 42
        out (0x42), a
stop:   jr stop
        defs 0x4000 - $
