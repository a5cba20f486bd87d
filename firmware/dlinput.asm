; The joysticks, the keyboard and a few functions of the VG5000's BASIC.

; STICKX(n), STICKY(n): 1 right (down), 255 left (up), 0 at rest; ACTION(n)
; 1 while a button is pressed. n 0 or 1: the first joystick, 2 the second.
fnstickx:  ld bc,0x0802            ; B left, C right
        jr fnstk
fnsticky:  ld bc,0x0104            ; B up, C down
fnstk:  call joyarg
        ld l,a
        and c
        ld a,1
        jr nz,fnstk1
        ld a,l
        and b
        jr z,fnstk1
        ld a,255
fnstk1: jp fnbyte
fnaction:  call joyarg
        and 0x30
        jr z,fnstk1
        ld a,1
        jr fnstk1
; The joystick of argument (n): A = its bits, 1 pressed. Preserves BC.
joyarg: push bc
        call parexpr
        call hlbyte
        cp 3
        jp nc,e_illegal
        ld c,7
        cp 2
        jr c,joya1
        inc c
joya1:  in a,(c)
        cpl
        pop bc
        ret

; KEY(x): the code of the key held down now, letters in lower case (upper
; case with SHIFT), 0 when none; x is not used.
fnkey:  call anyarg
        push de
        call kbfind
        jr z,fnkey1
        in a,(0x80)
        ld e,a
        call kbchr
        call flipcase
fnkey1: pop de
        jp fnbyte

