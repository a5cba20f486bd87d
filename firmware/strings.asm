; String expressions. A string is a length byte and up to 255 characters.
; Results are built in the scratch area at TSP; a caller that must keep a
; result while evaluating more moves TSP past it (protect) and puts it back.
; A string variable or array element holds a descriptor: the length, the
; address of the characters and a 0. The characters live in the string heap,
; which grows down from below the stack's reserve (STRBOT its lowest byte);
; each string there is followed by its length and the address of its
; descriptor, so that a collection can walk the heap from the top and keep
; the strings that their descriptors still name.

; TSP moves past the string at HL. Preserves HL.
protect:
        push hl
        push bc
        ld c,(hl)
        ld b,0
        add hl,bc
        inc hl
        ld (TSP),hl
        ld bc,(TSLIM)
        or a
        sbc hl,bc
        pop bc
        pop hl
        ret c
        jp e_strlong

; INKEY$: the key pressed since the last look ("" if none), without waiting.
fninkey:
        call keyscan
        ld hl,(TSP)
        ld (hl),0
        or a
        ret z
        ld (hl),1
        inc hl
        ld (hl),a
        dec hl
        ret

; String literal at DE -> HL (at TSP).
strlit: ld hl,(TSP)
        inc de
        push hl
        inc hl
        ld b,0
strlit1: ld a,(de)
        or a
        jr z,strlit3
        inc de
        cp '"'
        jr z,strlit3
        inc b
        jr z,strlit2
        ld (hl),a
        inc hl
        jr strlit1
strlit2: dec b                   ; 255 characters kept
        jr strlit1
strlit3: pop hl
        ld (hl),b
retstr: ld a,1
        ld (VALTYP),a
        ret

; The string variable whose descriptor is at HL -> HL (at TSP).
strvar: ld a,(hl)
        ld bc,(TSP)
        ld (bc),a
        or a
        jr z,strvar1
        push de
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        ex de,hl                ; HL = the characters
        ld e,c
        ld d,b
        inc de
        ld c,a
        ld b,0
        ldir
        pop de
        ld hl,(TSP)
        jr retstr
strvar1:
        ld h,b
        ld l,c
        jr retstr

fnchr:  call parexpr              ; 0-255
        call hlbyte
        ld hl,(TSP)
        ld (hl),1
        inc hl
        ld (hl),a
        dec hl
        ret

fnstr:  call numarg
        call fout
        push de
        ld de,(TSP)
        push de
        inc de
        ld b,0
fnstr1: ld a,(hl)
        or a
        jr z,fnstr2
        ld (de),a
        inc hl
        inc de
        inc b
        jr fnstr1
fnstr2: pop hl
        ld (hl),b
        pop de
        ret

; LEFT$(s,n), RIGHT$(s,n), MID$(s,n[,m]) work in place on the copy of s.
; Common start: "(" string "," n; HL = the string, BC = n (>= 0).
strnarg:
        call expect
        db '('
        call strexpr
        push hl
        call protect
        call cexpr
        bit 7,h
        jp nz,e_illegal
        ld b,h
        ld c,l
        pop hl
        ld (TSP),hl
        ret
; A = min(length, BC) for the string at HL.
clamp:  ld a,b
        or a
        ld a,(hl)
        ret nz
        cp c
        ret c
        ld a,c
        ret

fnleft: call strnarg
        call expcls
        call clamp
        ld (hl),a
        ret

fnright:
        call strnarg
        call expcls
        call clamp
        push de
        ld e,(hl)
        ld (hl),a
        push hl
        ld c,a                  ; move the last n characters to the front
        ld b,0
        ld a,e
        sub c
        ld e,a
        ld d,0
        inc hl
        push hl
        add hl,de
        pop de
        ld a,c
        or a
        jr z,fnrt1
        ldir
fnrt1:  pop hl
        pop de
        ret

fnmid:  call strnarg
        ld a,b
        or c
        jp z,e_illegal
        push bc                 ; n
        push hl                 ; the string
        ld hl,255               ; length by default: to the end
        call skpcom
        jr nz,fnmid1
        inc de
        pop hl
        push hl
        call protect
        call expr
        bit 7,h
        jp nz,e_illegal
fnmid1: push hl                 ; m
        call expcls
        pop bc                  ; m
        pop hl                  ; the string
        ld (TSP),hl
        ex (sp),hl              ; HL = n, the string on the stack
        ld a,h
        or a
        jr nz,fnmidE
        ld a,l
        pop hl
        push de
        ld e,a                  ; E = n
        ld a,(hl)
        cp e
        jr c,fnmidE2            ; starts beyond the end: empty
        sub e
        inc a                   ; characters from n to the end
        ld d,a
        ld a,b
        or a
        jr nz,fnmid2
        ld a,c
        cp d
        jr c,fnmid3
fnmid2: ld a,d
fnmid3: ld (hl),a
        ld c,a
        ld b,0
        push hl
        ld d,0
        inc hl
        push hl
        add hl,de
        dec hl
        pop de
        ld a,c
        or a
        jr z,fnmid4
        ldir
fnmid4: pop hl
        pop de
        ret
fnmidE: pop hl
        ld (hl),0
        ret
fnmidE2:
        ld (hl),0
        pop de
        ret

; Assign the string at HL to the variable whose descriptor is at BC: a copy
; in the heap. Preserves DE.
strstore:
        push de
        ld a,(hl)
        or a
        jr z,strst2             ; empty: nothing in the heap
        push bc
        push hl
        ld c,a
        ld b,0
        inc bc
        inc bc
        inc bc                  ; characters, length, descriptor's address
        call salloc             ; (a collection leaves the scratch alone)
        pop de                  ; the string
        pop bc                  ; the descriptor
        ld a,(de)
        ld (bc),a
        inc bc
        ld a,l
        ld (bc),a
        inc bc
        ld a,h
        ld (bc),a
        inc bc
        xor a
        ld (bc),a
        dec bc
        dec bc
        dec bc
        ld a,(de)
        ex de,hl                ; the characters
        inc hl
        push bc
        ld c,a
        ld b,0
        ldir
        pop bc
        ex de,hl
        ld (hl),a               ; the length and the descriptor's address
        inc hl
        ld (hl),c
        inc hl
        ld (hl),b
        pop de
        ret
strst2: ld (bc),a
        pop de
        ret

; BC bytes from the string heap: HL = the block. Collects first when they
; do not fit above the arrays.
salloc: call salloc1
        ret nc
        call strgc
        call salloc1
        jp c,e_memory
        ret
salloc1:
        ld hl,(STRBOT)
        or a
        sbc hl,bc
        ret c
        push de
        ld de,(VARTOP)
        push hl
        or a
        sbc hl,de
        pop hl
        pop de
        ret c
        ld (STRBOT),hl
        ret

; Collect the string heap: from the top down, each string whose descriptor
; still names it moves up against the ones kept; the others are dropped.
; Preserves BC, DE.
strgc:  push de
        push bc
        call strtop
        ld (GCDST),hl
sgc1:   ld (GCSRC),hl
        ld bc,(STRBOT)
        or a
        sbc hl,bc
        jr z,sgc9
        jr c,sgc9
        ld hl,(GCSRC)
        dec hl
        ld b,(hl)
        dec hl
        ld c,(hl)               ; BC = the descriptor's address
        dec hl
        ld e,(hl)               ; length
        ld d,0
        or a
        sbc hl,de               ; HL = the characters
        ld a,(bc)               ; still named by its descriptor?
        cp e
        jr nz,sgc3
        inc bc
        ld a,(bc)
        cp l
        jr nz,sgc3
        inc bc
        ld a,(bc)
        cp h
        jr nz,sgc3
        push hl                 ; kept: moves up to GCDST
        push bc
        ld hl,3
        add hl,de
        ld b,h
        ld c,l                  ; its size
        ld hl,(GCDST)
        ld d,h
        ld e,l
        dec de
        or a
        sbc hl,bc
        ld (GCDST),hl           ; where it goes
        ld hl,(GCSRC)
        dec hl
        lddr
        pop bc
        ld hl,(GCDST)
        ld a,h
        ld (bc),a
        dec bc
        ld a,l
        ld (bc),a
        pop hl
sgc3:   jr sgc1
sgc9:   ld hl,(GCDST)
        ld (STRBOT),hl
        pop bc
        pop de
        ret

; HL = the top of the string heap (the stack's reserve above it).
strtop: ld hl,(STKTOP)
        ld bc,0-STKRES-TSSIZE
        add hl,bc
        ret
