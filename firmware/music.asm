; SOUND with three arguments and PLAY, on the one-bit sound line (tone).

; PLAY "music": T n the time unit in ms (10 at the start), O n the octave
; 0-6 (2 at the start; the A of octave 3 is 440 Hz), a note A-G, + after
; it sharp, - flat, then its length in units (10 when none), P a
; rest as long. Other characters are passed over.
PLT:    equ NUMBUF              ; the time unit
PLO:    equ NUMBUF+1            ; the octave
stplay: call strexpr
        push de
        push hl
        ld hl,0x020A
        ld (PLT),hl
        pop hl
        ld b,(hl)
        inc hl
pl1:    call plch
        or a
        jr z,pl9
        cp 'T'
        jr nz,pl2
        call plnum
        ld (PLT),a
        jr pl1
pl2:    cp 'O'
        jr nz,pl3
        call plnum              ; (above 6: no tone, Illegal quantity)
        ld (PLO),a
        jr pl1
pl9:    pop de
        ret
pl3:    ld e,0xFF               ; a rest
        cp 'P'
        jr z,pl5
        sub 'A'
        cp 7
        jr nc,pl1
        push hl
        ld hl,pltab
        call addhla
        ld e,(hl)
        pop hl
        ld a,b                  ; a sharp or a flat
        or a
        jr z,pl5
        ld a,(hl)
        cp '-'
        jr nz,pl4
        dec e
        jr pl4a
pl4:    cp '+'
        jr nz,pl5
        inc e
pl4a:   inc hl
        dec b
pl5:    push de
        call plnum
        pop de
        or a
        jr nz,pl6
        ld a,10
pl6:    push bc
        push hl
        push de
        ld b,a                  ; ticks = length * unit / 20 ms, at least 1
        ld a,(PLT)
        ld e,a
        ld d,0
        ld hl,10
pl7:    add hl,de
        djnz pl7
        ld bc,20
        call udiv
        ld a,h
        or l
        jr nz,pl8
        inc l
pl8:    ex (sp),hl              ; L = the note
        ld a,l
        inc a
        ld hl,1000
        jr z,pl8r               ; a rest
        dec a
        add a,a
        ld hl,fqtab
        call addhla
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ld a,(PLO)
        sub 6
        jr z,pl8a
pl8s:   srl h
        rr l
        inc a
        jr nz,pl8s
pl8a:   ld a,8
pl8r:   pop bc
        call tonem
        pop hl
        pop bc
        jp pl1

; The next character of the music (B left at HL), upper case; 0 at the end.
plch:   ld a,b
        or a
        ret z
        dec b
        ld a,(hl)
        inc hl
        jp toupper
; The digits that follow -> A (0 when none).
plnum:  ld c,0
pln1:   ld a,b
        or a
        jr z,pln2
        ld a,(hl)
        sub '0'
        cp 10
        jr nc,pln2
        inc hl
        dec b
        ld e,a
        ld a,c
        add a,a
        add a,a
        add a,c
        add a,a
        add a,e
        ld c,a
        jr pln1
pln2:   ld a,c
        ret

; HL += A.
addhla: add a,l
        ld l,a
        ret nc
        inc h
        ret

; The notes A-G: their place in fqtab.
pltab:  db 10, 12, 1, 3, 5, 6, 8
; Octave 6 from the B below to the C above, in Hz; lower octaves halve.
fqtab:  dw 1976, 2093, 2217, 2349, 2489, 2637, 2794, 2960, 3136, 3322
        dw 3520, 3729, 3951, 4186

