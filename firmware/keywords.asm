; Keyword table, in token order from 0x80; the last character of each word
; has bit 7 set. The tokeniser takes the longest word that matches.
kwtab:
        db "EN",0x80+'D'
        db "FO",0x80+'R'
        db "NEX",0x80+'T'
        db "DAT",0x80+'A'
        db "INPU",0x80+'T'
        db "DI",0x80+'M'
        db "REA",0x80+'D'
        db "LE",0x80+'T'
        db "GOT",0x80+'O'
        db "RU",0x80+'N'
        db "I",0x80+'F'
        db "RESTOR",0x80+'E'
        db "GOSU",0x80+'B'
        db "RETUR",0x80+'N'
        db "RE",0x80+'M'
        db "STO",0x80+'P'
        db "O",0x80+'N'
        db "LPRIN",0x80+'T'
        db "DE",0x80+'F'
        db "POK",0x80+'E'
        db "PRIN",0x80+'T'
        db "CON",0x80+'T'
        db "LIS",0x80+'T'
        db "LLIS",0x80+'T'
        db "CLEA",0x80+'R'
        db "RENU",0x80+'M'
        db "AUT",0x80+'O'
        db "LOA",0x80+'D'
        db "SAV",0x80+'E'
        db "CLOA",0x80+'D'
        db "CSAV",0x80+'E'
        db "CAL",0x80+'L'
        db "INI",0x80+'T'
        db "SOUN",0x80+'D'
        db "PLA",0x80+'Y'
        db "T",0x80+'X'
        db "G",0x80+'R'
        db "SCREE",0x80+'N'
        db "DISPLA",0x80+'Y'
        db "STOR",0x80+'E'
        db "SCROL",0x80+'L'
        db "PAG",0x80+'E'
        db "DELI",0x80+'M'
        db "SET",0x80+'E'
        db "E",0x80+'T'
        db "E",0x80+'G'
        db "CURSO",0x80+'R'
        db "DIS",0x80+'K'
        db "MODE",0x80+'M'
        db "NE",0x80+'W'
        db "TAB",0x80+'('
        db "T",0x80+'O'
        db "F",0x80+'N'
        db "SPC",0x80+'('
        db "THE",0x80+'N'
        db "NO",0x80+'T'
        db "STE",0x80+'P'
        db 0x80+'+'
        db 0x80+'-'
        db 0x80+'*'
        db 0x80+'/'
        db 0x80+'^'
        db "AN",0x80+'D'
        db "O",0x80+'R'
        db 0x80+'>'
        db 0x80+'='
        db 0x80+'<'
        db "SG",0x80+'N'
        db "IN",0x80+'T'
        db "AB",0x80+'S'
        db "US",0x80+'R'
        db "FR",0x80+'E'
        db "LPO",0x80+'S'
        db "PO",0x80+'S'
        db "SQ",0x80+'R'
        db "RN",0x80+'D'
        db "LO",0x80+'G'
        db "EX",0x80+'P'
        db "CO",0x80+'S'
        db "SI",0x80+'N'
        db "TA",0x80+'N'
        db "AT",0x80+'N'
        db "PEE",0x80+'K'
        db "LE",0x80+'N'
        db "STR",0x80+'$'
        db "VA",0x80+'L'
        db "AS",0x80+'C'
        db "STICK",0x80+'X'
        db "STICK",0x80+'Y'
        db "ACTIO",0x80+'N'
        db "KE",0x80+'Y'
        db "LPE",0x80+'N'
        db "CHR",0x80+'$'
        db "LEFT",0x80+'$'
        db "RIGHT",0x80+'$'
        db "MID",0x80+'$'
        db "CL",0x80+'S'
        db "OU",0x80+'T'
        db "COLO",0x80+'R'
        db "BEE",0x80+'P'
        db "ELS",0x80+'E'
        db "MO",0x80+'D'
        db "IN",0x80+'P'
        db "INKEY",0x80+'$'
        db "DI",0x80+'R'
        db "SAVE",0x80+'M'
        db "LOAD",0x80+'M'
        db "KIL",0x80+'L'
        db "DEFCH",0x80+'R'
        db "LOCAT",0x80+'E'
        db "SIZ",0x80+'E'
        db "PLO",0x80+'T'
        db "UNPLO",0x80+'T'
        db "LIN",0x80+'E'
        db 0

crndata:                        ; DATA items stay as typed up to the next ':'
        ld a,(hl)
        or a
        jr z,crnend
        cp ':'
        jr z,crn0
        ld (de),a
        inc hl
        inc de
        cp '"'
        jr nz,crndata
        call crnq
        jr nc,crndata
        jr crnend
crnstr: ld (de),a
        inc hl
        inc de
        call crnq
        jr nc,crn0
        jr crnend
crnrem: ld a,(hl)
        or a
        jr z,crnend
        ld (de),a
        inc hl
        inc de
        jr crnrem
crnend: ld (de),a
        ld (CREND),de
        ret

; Tokenise INBUF into CRBUF: outside strings the longest keyword that
; matches (in any case) becomes its token, '?' is PRINT, other letters go
; upper case; REM keeps its text and DATA its items, as typed. A line
; number after GOTO, GOSUB, THEN, ELSE, RESTORE and in the lists of ON
; becomes LNUM and two bytes. C: bit 0 a line number may come, bit 1 in an
; ON statement, bit 2 in the list of its GOTO or GOSUB.
crunch: ld hl,INBUF
        ld de,CRBUF
        ld c,0
crn0:   ld a,(hl)
        or a
        jr z,crnend
        cp '"'
        jr z,crnstr
        cp ' '
        jp z,crncopy            ; spaces keep the state
        bit 0,c
        jr z,crn0a
        call isdigit
        jp c,crnln
crn0a:  res 0,c
        cp ':'
        jr nz,crn0b
        ld c,0
crn0b:  cp ','
        jr nz,crn0c
        bit 2,c
        jr z,crn0c
        set 0,c
crn0c:  cp '?'
        jr nz,crn1
        inc hl
        ld a,T_PRINT
        jr crntok
crn1:   cp '0'                  ; no word starts with a digit
        jr c,crn1a
        cp '9'+1
        jp c,crncopy
crn1a:  push de
        push bc
        ld de,kwtab
        ld bc,0x0080            ; B = the longest length yet, C = the token
crnkw:  ld a,(de)
        or a
        jr z,crnkd
        xor (hl)                ; its first character, in any case (bit 5
        and 0x5F                ; the letters' case, bit 7 the word's end)
        jr nz,crnmis
        push hl
crnkc:  ld a,(de)
        xor (hl)
        and 0x5F
        jr nz,crnmp
        ld a,(de)
        inc de
        inc hl
        rla
        jr nc,crnkc
        ld a,l                  ; a whole word: its length
        pop hl
        push hl
        sub l
        cp b
        jr c,crnnxt
        jr z,crnnxt
        ld b,a
        ld a,c
        ld (TMP1),a
crnnxt: pop hl
        inc c
        jr crnkw
crnmp:  pop hl
crnmis: ld a,(de)
        inc de
        rla
        jr nc,crnmis
        inc c
        jr crnkw
crnkd:  ld a,b
        or a
        pop bc
        pop de
        jp z,crnnok
        add a,l
        ld l,a
        jr nc,crnkd1
        inc h
crnkd1: ld a,(TMP1)
crntok: ld (de),a
        inc de
        cp T_REM
        jp z,crnrem
        cp T_DATA
        jp z,crndata
        cp T_ON
        jr nz,crnt1
        set 1,c
crnt1:  cp T_THEN
        jr z,crnt4
        cp T_ELSE
        jr z,crnt4
        cp T_RESTORE
        jr z,crnt4
        cp T_GOTO
        jr z,crnt2
        cp T_GOSUB
        jp nz,crn0
crnt2:  bit 1,c                 ; in ON: its list
        jr z,crnt4
        set 2,c
crnt4:  set 0,c
        jp crn0
