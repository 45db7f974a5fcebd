; The peer the loader's window is measured against: a DOS program doing the
; same kind of work as its first scene, for an emulator of the whole machine.
; Mode 13h filled with bands of all 256 colours, the palette rotated by one
; entry at every vertical retrace (70 a second, all 768 DAC bytes written),
; and a short tune on the OPL2 through ports 388h/389h: a melody on channel 0
; and a bass on channel 1, a note every 8 frames. Ends at a key press.
;   nasm -f bin -o BARS.COM bars.asm
        org 100h

start:  mov ax, 0013h
        int 10h
        ; The picture: row y in colour y + x / 32, so that every row shows
        ; ten colours and the rotation moves them all.
        mov ax, 0A000h
        mov es, ax
        xor di, di
        xor dx, dx              ; dx = y
.row:   xor cx, cx              ; cx = x
.pixel: mov ax, cx
        shr ax, 5
        add al, dl
        stosb
        inc cx
        cmp cx, 320
        jb .pixel
        inc dx
        cmp dx, 200
        jb .row
        ; The palette: a smooth cycle of red, green and blue over 256 entries.
        xor bx, bx
        mov di, palette
.colour:
        mov al, bl              ; red rises over the first half, then falls
        test al, 80h
        jz .r
        not al
.r:     shr al, 1
        mov [di], al
        mov al, bl
        add al, 55h             ; green: the same, a third further on
        test al, 80h
        jz .g
        not al
.g:     shr al, 1
        mov [di+1], al
        mov al, bl
        add al, 0AAh            ; blue: two thirds further on
        test al, 80h
        jz .b
        not al
.b:     shr al, 1
        mov [di+2], al
        add di, 3
        inc bl
        jnz .colour
        ; The same 768 bytes again after them, so that a rotation is one
        ; run of 768 bytes from anywhere in the first copy.
        push ds
        pop es
        mov si, palette
        mov di, palette + 768
        mov cx, 768
        rep movsb

        ; The OPL2: waveform select on, two voices.
        mov ax, 0120h
        call opl
        mov si, voices
.voice: lodsw                   ; al = register, ah = value; 0 ends
        or al, al
        jz .tune
        call opl
        jmp .voice

.tune:  xor bp, bp              ; bp = frame number
.frame: ; Wait for the start of a vertical retrace.
        mov dx, 3DAh
.inret: in al, dx
        test al, 8
        jnz .inret
.noret: in al, dx
        test al, 8
        jz .noret
        ; Rotate the palette by one entry.
        mov dx, 3C8h
        xor al, al
        out dx, al
        inc dx
        mov ax, bp
        and ax, 0FFh
        mov si, ax
        shl si, 1
        add si, ax
        add si, palette
        mov cx, 768
        rep outsb
        ; A note every 8 frames.
        test bp, 7
        jnz .keys
        mov bx, bp
        shr bx, 3
        and bx, 15
        shl bx, 1
        mov ax, 00B0h           ; key off channel 0, then the new note on
        call opl
        mov ax, [melody + bx]
        mov ah, al
        mov al, 0A0h
        call opl
        mov ax, [melody + bx]
        mov al, 0B0h
        or ah, 20h
        call opl
        test bp, 15
        jnz .keys
        mov bx, bp
        shr bx, 4
        and bx, 7
        shl bx, 1
        mov ax, 00B1h
        call opl
        mov ax, [bass + bx]
        mov ah, al
        mov al, 0A1h
        call opl
        mov ax, [bass + bx]
        mov al, 0B1h
        or ah, 20h
        call opl
.keys:  inc bp
        mov ah, 1
        int 16h
        jz .frame
        xor ah, ah
        int 16h
        ; Silence and back to text.
        mov ax, 00B0h
        call opl
        mov ax, 00B1h
        call opl
        mov ax, 0003h
        int 10h
        mov ax, 4C00h
        int 21h

; Writes ah to OPL register al, with the waits the chip needs after the
; address (6 reads) and after the data (35 reads).
opl:    push cx
        push dx
        mov dx, 388h
        out dx, al
        mov cx, 6
.a:     in al, dx
        loop .a
        inc dx
        mov al, ah
        out dx, al
        dec dx
        mov cx, 35
.d:     in al, dx
        loop .d
        pop dx
        pop cx
        ret

; Register, value pairs: an organ-like voice on channels 0 and 1.
voices: db 20h, 01h, 23h, 01h, 40h, 10h, 43h, 00h, 60h, 0F0h, 63h, 0F0h, 80h, 77h, 83h, 77h, 0C0h, 08h
        db 21h, 01h, 24h, 01h, 41h, 12h, 44h, 00h, 61h, 0F2h, 64h, 0F2h, 81h, 77h, 84h, 77h, 0C1h, 08h
        db 0, 0
; F-number low byte, then block << 2 | F-number high bits: a C major line.
melody: db 6Bh, 11h, 81h, 11h, 98h, 11h, 0B0h, 11h, 0CAh, 11h, 0E5h, 11h, 02h, 12h, 6Bh, 15h
        db 02h, 12h, 0E5h, 11h, 0CAh, 11h, 0B0h, 11h, 98h, 11h, 81h, 11h, 6Bh, 11h, 0CAh, 11h
bass:   db 6Bh, 0Dh, 0CAh, 0Dh, 02h, 0Eh, 0CAh, 0Dh, 98h, 0Dh, 0E5h, 0Dh, 0B0h, 0Dh, 6Bh, 0Dh

palette:
