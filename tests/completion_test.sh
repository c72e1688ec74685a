#!/usr/bin/env bash
# The shell completions of mdates.
#
#   completion_test.sh bash|zsh|fish COMPLETIONS_DIR
#
# bash: the completion file is sourced, its function (as registered with
# "complete") is called with COMP_WORDS and COMP_CWORD as bash sets them,
# and what it offers is compared with what it should, in a directory of
# known files. zsh and fish: the file parses; for fish, which can list
# completions without a terminal ("complete -C"), a few lines are
# completed as well. Exits 77, the skip status, when the shell is missing.
# nounset: a user's shell may have it on, and the completion must not trip
# on it.
set -u
shell=$1
dir=$(cd "$2" && pwd) || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch dates.txt days.txt other.txt 'two words.txt'
mkdir dir

failures=0
# check EXPECTED ACTUAL LINE: EXPECTED and ACTUAL one completion a line, in
# any order.
check()
{
    if [ "$(sort <<<"$1")" != "$(sort <<<"$2")" ]; then
        printf 'FAIL: %s\n  expected:\n%s\n  offered:\n%s\n' "$3" "$(sed 's/^/    /' <<<"$1")" \
            "$(sed 's/^/    /' <<<"$2")"
        failures=$((failures + 1))
    fi
}

all_options='-f
--file=
-j
--jobs=
-u
--units=
--seq
-F
--format=
-i
--input-format=
-l
--lenient
-I
--iso
--dmy
-s
--signed
-h
--help
-V
--version
--'
long_options=$(grep -e '^--' <<<"$all_options")
files='dates.txt
days.txt
dir
other.txt
two words.txt'

case $shell in
bash)
    # shellcheck source=/dev/null
    source "$dir/mdates.bash" || exit 1
    registered=$(complete -p mdates) || { echo "FAIL: no completion registered for mdates"; exit 1; }
    function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
    [ -n "$function" ] || { echo "FAIL: not a completion function: $registered"; exit 1; }

    # offers EXPECTED WORD...: the last WORD is the one completed. The
    # words are split as bash splits a line, so "--file=da" is "--file" "="
    # "da", except in the cases that say otherwise.
    offers()
    {
        local expected=$1
        shift
        local COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
        local COMP_LINE="$*"
        local COMP_POINT=${#COMP_LINE}
        "$function" mdates "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        local offered
        offered=$(printf '%s\n' "${COMPREPLY[@]}")
        check "$expected" "${offered%$'\n'}" "$*"
    }

    # Options from a prefix, wherever they stand, until "--".
    offers '--lenient' mdates --l
    offers '--dmy' mdates --dm
    offers "$all_options" mdates -
    IFS=: offers "$all_options" mdates -
    offers "$long_options" mdates --
    offers '--file=' mdates --fi
    offers '-I' mdates -I
    offers "$all_options" mdates -l 1.2.2011 -
    offers "$all_options" mdates -f dates.txt -
    offers '' mdates --x
    # File names after -f, --file and --file=, blanks and all.
    offers "$files" mdates -f ''
    offers 'dates.txt
days.txt' mdates -f da
    offers 'two words.txt' mdates -l --file tw
    offers "$files" mdates --file =
    offers 'dates.txt
days.txt' mdates --file = da
    offers 'other.txt' mdates -f dates.txt --file = o
    offers 'dir' mdates -f di
    # ... also with the value in the option's word: "-fNAME", and
    # "--file=NAME" where '=' is not a word break.
    offers '-fdates.txt
-fdays.txt' mdates -fda
    offers '--file=dates.txt
--file=days.txt' mdates --file=da
    # The word after a file name is not one.
    offers '' mdates -f dates.txt da
    # No options after "--", and "-f" there is an operand.
    offers '' mdates -- -
    offers '' mdates -- --l
    offers '' mdates -l -- 1.2.2011 -
    offers '' mdates -- -f da
    # The words of the clock for the first and second operand, nothing
    # after them or with a FILE; a negative count is an operand, not an
    # option.
    words='today
yesterday
tomorrow'
    offers "$words" mdates ''
    offers 'today
tomorrow' mdates to
    offers 'yesterday' mdates y
    offers "$words" mdates 1.2.2011 ''
    offers 'today
tomorrow' mdates -s -- -1.1.2011 t
    offers "$words" mdates -5 ''
    offers '' mdates 1.2.2011 -5 ''
    offers '' mdates 1.2.2011 5
    offers '' mdates 1.2.2011 5 ''
    offers '' mdates 1.2.2011 -- 5 ''
    offers '' mdates -f dates.txt ''
    offers '' mdates --file = dates.txt t
    offers '' mdates -5
    # The number after -j is no date, and is not completed.
    offers 'today
tomorrow' mdates -j 2 1.1.2011 t
    offers '' mdates -j ''
    offers '' mdates --jobs = ''
    offers '--jobs=' mdates --j
    # UNITS after -u and --units, and an operand after them.
    units='ymd
ymwd
ym
md
wd
y
m
w
d'
    offers "$units" mdates -u ''
    offers 'ymd
ymwd
ym
y' mdates --units = y
    offers '--units=md
--units=m' mdates --units=m
    offers '--units=' mdates --u
    offers '--seq' mdates --se
    offers "$words" mdates -u ymd ''
    offers "$words" mdates -uymd 1.2.2011 ''
    offers "$words" mdates --seq 1.2.2011 ''
    offers '' mdates --seq 1.2.2011 5.3.2011 ''
    # A FORMAT after -F, --format, -i and --input-format: nothing to offer,
    # and no operand; an operand after it.
    offers '' mdates -F ''
    offers '' mdates --format = ''
    offers '' mdates -i ''
    offers '' mdates --input-format = %d
    offers "$words" mdates -F '%a %d' ''
    offers "$words" mdates -i %d/%m/%Y --input-format = %Y%m%d 01/02/2011 ''
    offers "$words" mdates -F%A ''
    offers '--format=' mdates --fo
    offers '--file=
--format=' mdates --f
    offers '--input-format=' mdates --in
    ;;
zsh)
    command -v zsh >/dev/null || { echo "zsh not found: skipped"; exit 77; }
    zsh -n "$dir/_mdates" || exit 1
    ;;
fish)
    command -v fish >/dev/null || { echo "fish not found: skipped"; exit 77; }
    words='today
yesterday
tomorrow'
    fish --no-config -n "$dir/mdates.fish" || exit 1
    # offers EXPECTED LINE: what fish offers at the end of LINE, without
    # the descriptions.
    offers()
    {
        local offered
        offered=$(fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$dir/mdates.fish" "$2" |
            cut -f 1)
        check "$1" "$offered" "$2"
    }
    offers '--lenient' 'mdates --l'
    offers 'dates.txt
days.txt' 'mdates -f da'
    offers '--file=dates.txt
--file=days.txt' 'mdates --file=da'
    offers '' 'mdates -- --l'
    offers "$words" 'mdates '
    offers "$words" 'mdates 1.2.2011 '
    offers "$words" 'mdates -5 '
    offers '' 'mdates 1.2.2011 5 '
    offers '' 'mdates -f dates.txt '
    offers 'ymd
ymwd
ym
y' 'mdates -u y'
    offers "$words" 'mdates -u ymd '
    offers "$words" 'mdates --seq 1.2.2011 '
    offers "$words" 'mdates -F %A '
    offers '' 'mdates -F %A 1.2.2011 5 '
    offers '--format' 'mdates --fo'
    ;;
*)
    echo "usage: $0 bash|zsh|fish COMPLETIONS_DIR" >&2
    exit 2
    ;;
esac

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
