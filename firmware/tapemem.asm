; CLOAD: memory blocks, and the data of every block.

getname:
        ld hl,TNAME
        ld b,8
getnm1: ld (hl),0
        inc hl
        djnz getnm1
        call skpend
        ret z
        call strexpr
        ld a,(hl)
        inc hl
        cp 7
        jr c,getnm2
        ld a,6
getnm2: or a
        ret z
        push de
        ld de,TNAME
        ld b,a
getnm3: ld a,(hl)               ; names are kept in upper case
        call toupper
        ld (de),a
        inc hl
        inc de
        djnz getnm3
        pop de
        ret

