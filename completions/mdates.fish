# Fish completion of mdates: its options, file names after -f and --file,
# UNITS after -u and --units, and 'today', 'yesterday' and 'tomorrow' where
# a date may stand.

# Whether the word being completed is the first or second operand: no FILE
# given, and fewer than two operands before it.
function __mdates_wants_date
    set -l operands 0
    set -l ended 0
    set -l skip 0
    set -l words (commandline -opc)
    set -e words[1]
    for word in $words
        if test $skip = 1
            # the number after -j or --jobs, the UNITS after -u or --units,
            # the FORMAT after -F, --format, -i or --input-format
            set skip 0
        else if test $ended = 1
            set operands (math $operands + 1)
        else if test "$word" = --
            set ended 1
        else if contains -- $word -f --file
            return 1
        else if contains -- $word -j --jobs -u --units -F --format -i --input-format
            set skip 1
        else if string match -qr -- '^(-f.|--file=)' $word
            return 1
        else if string match -qr -- '^(-|-[0-9+].*|[^-].*)$' $word
            # "-" alone and negative counts and dates are operands.
            set operands (math $operands + 1)
        end
    end
    test $operands -lt 2
end

# Operands are dates and counts, never file names.
complete -c mdates -f
complete -c mdates -s f -l file -r -F -d 'Read the operations from FILE (- is standard input)'
complete -c mdates -s j -l jobs -x -d 'Answer a large FILE on N threads'
complete -c mdates -s u -l units -x -a 'ymd ymwd ym md wd y m w d' -d 'Each interval in UNITS, some of y m w d in order'
complete -c mdates -l seq -d 'Every date from DATE1 to DATE2, STEP apart'
complete -c mdates -s F -l format -x -d 'Write every date in FORMAT, as strftime does'
complete -c mdates -s i -l input-format -x -d 'Read a DATE in FORMAT first, as strptime does'
complete -c mdates -s l -l lenient -d 'Take every date as the dialogue does'
complete -c mdates -s I -l iso -d 'Write every date as YYYY-MM-DD'
complete -c mdates -l dmy -d 'Write every date as D.M.Y'
complete -c mdates -s s -l signed -d 'The interval negative when DATE2 is earlier'
complete -c mdates -s h -l help -d 'Show the help and exit'
complete -c mdates -s V -l version -d 'Show the version and exit'
complete -c mdates -n __mdates_wants_date -a today -d 'The date of the system clock'
complete -c mdates -n __mdates_wants_date -a yesterday -d 'The day before today'
complete -c mdates -n __mdates_wants_date -a tomorrow -d 'The day after today'
