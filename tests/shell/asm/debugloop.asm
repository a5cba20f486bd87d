; The debugger's test ROM: a loop calling a subroutine, at fixed addresses.
        org 0
        di
        ld sp, 0x7F00
        jp main

        defs 0x1000 - $
main:   call sub                ; 0x1000, returns to 0x1003
        inc a                   ; 0x1003
        jr main                 ; 0x1004

        defs 0x2000 - $
sub:    ld b, 20                ; 0x2000
wait:   djnz wait               ; 0x2002
        ret                     ; 0x2004

        defs 0x4000 - $
