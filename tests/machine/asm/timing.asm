; NOP (charged 5) then LD A,n (charged 8): R grows by 5 + 13 = 18 in one run.
; Then a jump to itself for the trace test.
        org 0
        nop
        ld a, 0x12
self:   jr self
        defs 0x4000 - $
