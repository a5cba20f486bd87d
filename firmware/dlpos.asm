; LPOS and LPEN (placed before 0x0066).

; LPOS(x): the printer's column. LPEN(x): 0 (no light pen).
fnlpos: call anyarg
        ld a,(PRCOL)
        jp fnbyte
fnlpen: call anyarg
        xor a
        jp fnbyte

