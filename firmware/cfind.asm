; The cache of names and numbers at places of the text (expr.asm).

; The entry of VCACHE for the text's place DE: Z when it knows the place,
; then DE passed over the name or number there and HL on the entry's
; value (a variable's address, or a number).
cfind:  ld a,e                  ; the entry: E bits 0-4
        rlca
        rlca
        rlca
        and 0xF8
        ld l,a
        ld h,VCACHE/256
        ld a,(hl)
        cp e
        ret nz
        inc l
        ld a,(hl)
        cp d
        ret nz
        inc l
        ld a,(hl)               ; length of the text
        add a,e
        ld e,a
        jr nc,cfind1
        inc d
cfind1: inc l
        cp a
        ret

; The entry of VCACHE for the text's place BC, read up to DE: the place and
; the length written, HL on the entry's value.
cstore: ld a,c
        rlca
        rlca
        rlca
        and 0xF8
        ld l,a
        ld h,VCACHE/256
        ld (hl),c
        inc l
        ld (hl),b
        inc l
        ld a,e
        sub c
        ld (hl),a
        inc l
        ret
