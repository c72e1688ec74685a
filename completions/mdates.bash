# Bash completion of mdates: its options, file names after -f and --file,
# UNITS after -u and --units, and 'today', 'yesterday' and 'tomorrow' where
# a date may stand. Installed as
# share/bash-completion/completions/mdates, where bash-completion loads it
# on the first Tab after "mdates"; it needs none of bash-completion's
# helpers, so it also works sourced on its own.

_mdates()
{
    # compgen -W splits its words by IFS, which the user may have changed.
    local IFS=$' \t\n'
    local cur=${COMP_WORDS[COMP_CWORD]}
    local options='-f --file= -j --jobs= -u --units= --seq -F --format= -i
                   --input-format= -l --lenient -I --iso --dmy -s --signed -h
                   --help -V --version --'
    # The UNITS most asked for; any others are the user's to type.
    local units='ymd ymwd ym md wd y m w d'

    # What the words before this one say: whether "--" ended the options,
    # whether a FILE was given, how many operands there are, and whether
    # this word is the value of -f or --file (value 1), of -j, --jobs, -F,
    # --format, -i or --input-format (value 2, a number or a FORMAT: nothing
    # to offer), or of -u or --units (value 3).
    local i word ended=0 file=0 operands=0 value=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((value)); then
            # "--file=NAME" arrives as "--file" "=" "NAME": '=' is one of
            # bash's word breaks.
            [[ $word == = && ${COMP_WORDS[i - 1]} =~ ^--(file|jobs|units|format|input-format)$ ]] &&
                continue
            value=0
        elif ((ended)); then
            ((operands += 1))
        else
            case $word in
                --) ended=1 ;;
                -f | --file) file=1 value=1 ;;
                -f?* | --file=*) file=1 ;;
                -j | --jobs | -F | --format | -i | --input-format) value=2 ;;
                -j?* | --jobs=* | -F?* | --format=* | -i?* | --input-format=*) ;;
                -u | --units) value=3 ;;
                -u?* | --units=*) ;;
                # "-" alone and negative counts and dates are operands.
                - | -[0-9+]*) ((operands += 1)) ;;
                -*) ;;
                *) ((operands += 1)) ;;
            esac
        fi
    done

    COMPREPLY=()
    local prefix=
    if ((value == 2)); then
        return 0
    elif ((value)); then
        [[ $cur == = ]] && cur=
    elif ((!ended)) && [[ $cur == --units=* ]]; then
        prefix=--units= cur=${cur#--units=} value=3
    elif ((!ended)) && [[ $cur == --file=* ]]; then
        # One word when '=' is not a word break.
        prefix=--file= cur=${cur#--file=} value=1
    elif ((!ended)) && [[ $cur == -f?* ]]; then
        prefix=-f cur=${cur#-f} value=1
    fi

    local -a generate=()
    if ((value == 3)); then
        generate=(compgen -W "$units" -- "$cur")
    elif ((value)); then
        # Names with blanks stay whole; -o filenames quotes them and marks
        # directories.
        compopt -o filenames 2>/dev/null
        generate=(compgen -f -- "$cur")
    elif ((!ended)) && [[ $cur == -* && $cur != -[0-9+]* ]]; then
        generate=(compgen -W "$options" -- "$cur")
    elif ((!file && operands < 2)); then
        # DATE, DATE DATE or DATE COUNT: the words of the clock are the
        # words either date may be; numbers are the user's to type.
        generate=(compgen -W 'today yesterday tomorrow' -- "$cur")
    fi
    if ((${#generate[@]})); then
        local match
        while IFS= read -r match; do
            COMPREPLY+=("$prefix$match")
        done < <("${generate[@]}")
    fi
    # "--file=", "--jobs=", "--units=", "--format=" and "--input-format=" go
    # on with their value, not with a blank.
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == --*= ]] && compopt -o nospace 2>/dev/null
    return 0
}
complete -F _mdates mdates
