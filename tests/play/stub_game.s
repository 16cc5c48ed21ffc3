# A stand-in for the DOS game: a .COM program that records how it was started, then
# copies every file its response file names after -FILE, so that a test can compare each
# copy with the host file it meant.
#
# STUB.TXT in the current directory gets two lines: "TAIL:" and the command tail, "CWD:"
# and the current drive and directory. The files after -FILE in the response file that
# the tail names with "@" are copied to C:\COPY\1.WAD, 2.WAD and so on, in their order.
        .code16
        .intel_syntax noprefix
        .global _start

        .equ RESPONSE_BUFFER, 0x2000
        .equ RESPONSE_LIMIT, 0x1f00
        .equ COPY_BUFFER, 0x4000
        .equ COPY_CHUNK, 0x1000
        .equ TAIL_LENGTH, 0x80
        .equ TAIL_TEXT, 0x81

        .text
_start:
        call    record_start
        call    read_response_file
        jc      finish
        call    copy_named_files
finish:
        mov     ax, 0x4c00
        int     0x21

# Writes STUB.TXT.
record_start:
        mov     ah, 0x3c
        xor     cx, cx
        mov     dx, offset record_name
        int     0x21
        jc      record_done
        mov     [record_handle], ax
        mov     dx, offset tail_tag
        mov     cx, 5
        call    write_record
        xor     cx, cx
        mov     cl, [TAIL_LENGTH]
        mov     dx, TAIL_TEXT
        call    write_record
        mov     dx, offset line_end
        mov     cx, 2
        call    write_record
        mov     ah, 0x19
        int     0x21
        add     al, 'A'
        mov     [current_dir], al
        mov     ah, 0x47
        xor     dl, dl
        mov     si, offset current_dir + 3
        int     0x21
        mov     dx, offset cwd_tag
        mov     cx, 4
        call    write_record
        mov     di, offset current_dir
        call    text_length
        mov     dx, offset current_dir
        call    write_record
        mov     dx, offset line_end
        mov     cx, 2
        call    write_record
        mov     ah, 0x3e
        mov     bx, [record_handle]
        int     0x21
record_done:
        ret

# dx: the bytes, cx: how many.
write_record:
        mov     ah, 0x40
        mov     bx, [record_handle]
        int     0x21
        ret

# cx: the length of the text at di, up to its NUL.
text_length:
        xor     cx, cx
length_loop:
        cmp     byte ptr [di], 0
        je      length_done
        inc     di
        inc     cx
        jmp     length_loop
length_done:
        ret

# Reads the file named after "@" in the tail into the response buffer, NUL-terminated.
# Carry set when the tail names none or it cannot be read.
read_response_file:
        mov     si, TAIL_TEXT
find_at:
        lodsb
        cmp     al, 0x0d
        je      no_response
        cmp     al, '@'
        jne     find_at
        mov     dx, si
find_name_end:
        cmp     byte ptr [si], ' '
        jbe     name_found
        inc     si
        jmp     find_name_end
name_found:
        mov     byte ptr [si], 0
        mov     ax, 0x3d00
        int     0x21
        jc      no_response
        mov     bx, ax
        mov     ah, 0x3f
        mov     cx, RESPONSE_LIMIT
        mov     dx, RESPONSE_BUFFER
        int     0x21
        jc      no_response
        mov     di, RESPONSE_BUFFER
        add     di, ax
        mov     byte ptr [di], 0
        mov     ah, 0x3e
        int     0x21
        clc
        ret
no_response:
        stc
        ret

# Walks the words of the response buffer; the words after -FILE, up to the next switch,
# are copied.
copy_named_files:
        mov     si, RESPONSE_BUFFER
skip_white:
        mov     al, [si]
        test    al, al
        jz      words_done
        cmp     al, ' '
        ja      word_start
        inc     si
        jmp     skip_white
word_start:
        mov     di, si
find_word_end:
        cmp     byte ptr [si], ' '
        jbe     word_end
        inc     si
        jmp     find_word_end
word_end:
        mov     bl, [si]
        mov     byte ptr [si], 0
        push    bx
        cmp     byte ptr [di], '-'
        jne     not_switch
        call    check_file_switch
        jmp     word_taken
not_switch:
        cmp     byte ptr [in_files], 1
        jne     word_taken
        call    copy_file
word_taken:
        pop     bx
        test    bl, bl
        jz      words_done
        inc     si
        jmp     skip_white
words_done:
        ret

# in_files = 1 when the word at di is -FILE.
check_file_switch:
        push    si
        mov     byte ptr [in_files], 0
        mov     si, offset file_switch
compare_loop:
        mov     al, [si]
        cmp     al, [di]
        jne     compare_done
        test    al, al
        jz      is_file_switch
        inc     si
        inc     di
        jmp     compare_loop
is_file_switch:
        mov     byte ptr [in_files], 1
compare_done:
        pop     si
        ret

# Copies the file named at di to the next copy name.
copy_file:
        push    si
        inc     byte ptr [copy_name + 8]
        mov     dx, di
        mov     ax, 0x3d00
        int     0x21
        jc      copy_done
        mov     [source_handle], ax
        mov     ah, 0x3c
        xor     cx, cx
        mov     dx, offset copy_name
        int     0x21
        jc      close_source
        mov     [target_handle], ax
copy_loop:
        mov     ah, 0x3f
        mov     bx, [source_handle]
        mov     cx, COPY_CHUNK
        mov     dx, COPY_BUFFER
        int     0x21
        jc      close_target
        test    ax, ax
        jz      close_target
        mov     cx, ax
        mov     ah, 0x40
        mov     bx, [target_handle]
        mov     dx, COPY_BUFFER
        int     0x21
        jmp     copy_loop
close_target:
        mov     ah, 0x3e
        mov     bx, [target_handle]
        int     0x21
close_source:
        mov     ah, 0x3e
        mov     bx, [source_handle]
        int     0x21
copy_done:
        pop     si
        ret

record_name:    .asciz "STUB.TXT"
tail_tag:       .ascii "TAIL:"
cwd_tag:        .ascii "CWD:"
line_end:       .ascii "\r\n"
file_switch:    .asciz "-FILE"
copy_name:      .asciz "C:\\COPY\\0.WAD"
in_files:       .byte 0
record_handle:  .word 0
source_handle:  .word 0
target_handle:  .word 0
current_dir:    .ascii "?:\\"
                .space 68
