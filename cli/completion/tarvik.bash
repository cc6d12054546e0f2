# Bash completion for tarvik: the commands, each command's options, the values of the options,
# element symbols and the nuclide names of the data set in use.
# Plain bash (complete -F); the bash-completion package's helpers are not needed. Nuclide names
# come from `tarvik list ELEMENT --format csv`, with the --data of the command line when it has
# one; tarvik finds the data set itself otherwise. Whatever tarvik says on standard error is
# dropped: a missing or failing tarvik only means no names are offered.
#
# What is offered goes onto the command line as it stands and is run when the line is entered:
# every word taken from the data or the file system is quoted for the shell (printf %q), so that
# a name holding `...`, $(...), a quote, a blank or any other metacharacter comes back as that
# name and is never run. The words of the tables below need no quotes.

_tarvik_commands=(case coefficients chain dose point list plot report serve show)
# The elements the data set has nuclides of (all but He, Li, B, Md, No and Lr).
_tarvik_elements=(H Be C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As
  Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy
  Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es
  Fm)
# The pathway names as tarvik matches them (case, blanks and dashes aside), in forms that need
# no quotes; and their numbers.
_tarvik_pathways=(submersion immersion ground-surface soil-1cm soil-5cm soil-15cm soil-infinite
  1 2 3 4 5 6 7)
_tarvik_ages=(Newborn 1-y-old 5-y-old 10-y-old 15-y-old Adult)
_tarvik_organs=(Brain O-mucosa S-glands Esophagus ET-region Lung Breast Thymus St-wall SI-wall Colon
  Thyroid Ht-wall Liver Spleen Kidneys Adrenals Pancreas GB-wall B-Surface R-Marrow Muscle Lymph
  Testes Ovaries Prostate Uterus UB-wall Skin Effective)
_tarvik_time_units=(s m h d y ky my gy ty py ey zy yy ms us ns ps fs as zs ys)
_tarvik_modes=(A B- B+ EC IT SF n)
# Concentrations per volume and per area, in the forms that need no quotes.
_tarvik_concentration_units=(Bq/m3 kBq/m3 MBq/m3 Bq/L Bq/m2 kBq/m2 MBq/m2 Bq/cm2 Ci/m3 uCi/m3 pCi/L
  Ci/m2 uCi/m2 Bq/kg Bq/g pCi/g dpm/m2)
# Units for the other options that take a value and a unit, after the value.
_tarvik_density_units=(g/cm3 kg/m3)
_tarvik_distance_units=(m cm mm km ft in)
_tarvik_dose_units=(Sv mSv uSv nSv rem mrem urem)
_tarvik_rate_units=(Sv/h mSv/h uSv/h nSv/h uSv/d mSv/y rem/h mrem/h urem/h mrem/y)
# The options that take a value, those whose value is a time, and those whose value's unit may be
# a word of its own ("--distance 1 m").
_tarvik_valued=" --data -d --format -f --pathway --age --organ --time -t --from --to --steps
  --longer-than --shorter-than --concentration --out -o --members --mode --port --inventory
  --soil-density --dose-unit --per --source-age --target-dose --over --target-rate --time-to-dose
  --measured --on --distance --time-unit --linear --decades "
_tarvik_timed=" --time -t --from --to --longer-than --shorter-than --source-age --over "
_tarvik_with_unit=" --concentration --soil-density --distance --target-dose --target-rate --time-to-dose "

# _tarvik_offer PREFIX WORD...: adds to COMPREPLY the words that begin with PREFIX, case aside.
_tarvik_offer() {
  local prefix=${1,,} word
  shift
  for word in "$@"; do
    [[ ${word,,} == "$prefix"* ]] && COMPREPLY+=("$word")
  done
}

# _tarvik_quoted WORD...: adds each WORD to COMPREPLY quoted for the shell; a plain name stays as
# it is.
_tarvik_quoted() {
  local word quoted
  for word in "$@"; do
    printf -v quoted %q "$word"
    COMPREPLY+=("$quoted")
  done
}

# _tarvik_paths -d|-f WORD: the folders (-d), or the files and folders (-f), whose path begins
# with WORD ("~/" at its start stands for the home folder and stays). When no name needs
# quoting, bash is left to quote and to mark folders with "/" as it does for file names;
# otherwise every name is offered quoted here, and a folder is completed without a blank after
# it. The names are read by the shell's own globbing, whatever bytes they hold.
_tarvik_paths() {
  local kind=$1 word=$2 base='' tilde='' path name quoted restore plain=1 folder=''
  local -a names=()
  # shellcheck disable=SC2088  # the tilde as typed, not expanded
  if [[ $word == "~/"* ]]; then
    # shellcheck disable=SC2088
    tilde="~/"
    base=$HOME/
    word=${word#"~/"}
  fi
  restore=$(shopt -p nullglob dotglob)
  shopt -s nullglob dotglob
  for path in "$base$word"*; do
    [ "$kind" = -d ] && [ ! -d "$path" ] && continue
    [ -d "$path" ] && folder=1
    name=${path#"$base"}
    printf -v quoted %q "$name"
    [ "$quoted" = "$name" ] || plain=''
    names+=("$name")
  done
  eval "$restore"
  if [ -n "$plain" ]; then
    compopt -o filenames 2>/dev/null
    for name in "${names[@]}"; do COMPREPLY+=("$tilde$name"); done
    return
  fi
  for name in "${names[@]}"; do
    printf -v quoted %q "$name"
    COMPREPLY+=("$tilde$quoted")
  done
  [ -n "$folder" ] && compopt -o nospace 2>/dev/null
}

# _tarvik_csv_name LINE: the first field of a CSV line as tarvik writes it (RFC 4180: in double
# quotes, each quote doubled, when it holds a comma or a quote), into $REPLY.
_tarvik_csv_name() {
  local line=$1 piece
  REPLY=''
  if [[ $line != \"* ]]; then
    REPLY=${line%%,*}
    return
  fi
  line=${line#\"}
  while :; do
    piece=${line%%\"*}
    REPLY+=$piece
    line=${line#"$piece"}
    [[ $line == \"\"* ]] || return
    REPLY+=\"
    line=${line#\"\"}
  done
}

# _tarvik_long OPTION: the option's long name, for a short one (-d, -f, -t, -o); itself otherwise.
_tarvik_long() {
  case $1 in
    -d) echo --data ;;
    -f) echo --format ;;
    -t) echo --time ;;
    -o) echo --out ;;
    *) echo "$1" ;;
  esac
}

# _tarvik_options COMMAND: the options COMMAND takes (every option before a command is given).
_tarvik_options() {
  local common="--data -d -h --help --version"
  case $1 in
    case) echo "$common" ;;
    coefficients) echo "$common --format -f --pathway --age --organ" ;;
    chain) echo "$common --format -f --time -t --times --from --to --steps --log --measured --on --source-age" \
      "--equilibrium --all" ;;
    dose) echo "$common --format -f --pathway --concentration --inventory --soil-density --age --organ --time -t" \
      "--times --from --to --steps --log --measured --on --source-age --equilibrium --dose-unit --per" \
      "--target-dose --over --target-rate --time-to-dose" ;;
    point) echo "$common --format -f --distance --time -t --times --from --to --steps --log --measured --on" \
      "--source-age --equilibrium --dose-unit --per" ;;
    plot) echo "$common --out -o --from --to --steps --members --time-unit --linear --decades --format -f" \
      "--source-age --equilibrium --dose --pathway --concentration --inventory --soil-density --age --organ" \
      "--dose-unit --per" ;;
    report) echo "$common --out -o --time -t --format -f" ;;
    list) echo "$common --format -f --all --longer-than --shorter-than --mode" ;;
    show) echo "$common --format -f" ;;
    serve) echo "$common --port --open" ;;
    *) echo "$common --format -f" ;;
  esac
}

# _tarvik_nuclides WORD DATA: the nuclide names of WORD's element that WORD begins, the dash
# and case aside ("cs13" and "Cs-13" both give Cs-130 ... Cs-139); DATA is --data's value or
# empty.
_tarvik_nuclides() {
  local word=$1 data=$2 element rest line name names mass first=1 REPLY
  element=${word%%[^A-Za-z]*}
  [ -n "$element" ] || return
  rest=${word#"$element"}
  rest=${rest#[-_]}
  if [ -n "$data" ]; then
    names=$(tarvik list "$element" --format csv --data "$data" 2>/dev/null)
  else
    names=$(tarvik list "$element" --format csv 2>/dev/null)
  fi
  while IFS= read -r line; do
    # The heading.
    [ -n "$first" ] && first='' && continue
    _tarvik_csv_name "$line"
    name=$REPLY
    [ -n "$name" ] || continue
    mass=${name#*-}
    [[ ${mass,,} == "${rest,,}"* ]] && _tarvik_quoted "$name"
  done <<<"$names"
}

_tarvik() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev='' option=''
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--format=c": bash splits the word at "=", so the option is two words back.
  if [ "$cur" = "=" ] && [[ $prev == -* ]]; then
    option=$prev
    cur=
  elif [ "$prev" = "=" ] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $prev == -* ]]; then
    option=$prev
  fi
  option=$(_tarvik_long "$option")

  # The command, the data folder and whether "--" has ended the options, from the words before
  # the one being completed.
  local command='' data='' ended='' i word next
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    [ -z "$ended" ] && word=$(_tarvik_long "$word")
    if [ -z "$ended" ]; then
      case $word in
        --) ended=1; continue ;;
        --times)
          # Values and unit codes, until a word that is neither.
          while ((i + 1 < COMP_CWORD)) && [[ ${COMP_WORDS[i + 1]} =~ ^[0-9.,eE+-]+[a-z]*$ ||
            " ${_tarvik_time_units[*]} " == *" ${COMP_WORDS[i + 1]} "* ]]; do
            ((i += 1))
          done
          continue ;;
        --*)
          [[ $_tarvik_valued == *" $word "* ]] || continue
          next=${COMP_WORDS[i + 1]-}
          if [ "$next" = "=" ]; then
            ((i += 1))
            next=${COMP_WORDS[i + 1]-}
          fi
          ((i + 1 < COMP_CWORD)) || continue
          ((i += 1))
          [ "$word" = --data ] && data=$next
          # "--time 10 d", "--concentration 1 Bq/m3": the unit may be a word of its own (also
          # after "--time=10").
          if [[ $_tarvik_timed == *" $word "* ]] && ((i + 1 < COMP_CWORD)) &&
            [[ " ${_tarvik_time_units[*]} " == *" ${COMP_WORDS[i + 1]-} "* ]]; then
            ((i += 1))
          fi
          if [ "$word" = --concentration ] && ((i + 1 < COMP_CWORD)) && [[ ${COMP_WORDS[i + 1]-} == *Bq* ||
            ${COMP_WORDS[i + 1]-} == *Ci* || ${COMP_WORDS[i + 1]-} == *dpm* ]]; then
            ((i += 1))
          elif [[ $_tarvik_with_unit == *" $word "* && $word != --concentration && $next =~ ^[0-9.eE+-]+$ ]] &&
            ((i + 1 < COMP_CWORD)) && [[ ${COMP_WORDS[i + 1]-} != -* ]]; then
            ((i += 1))
          fi
          continue ;;
        -*) continue ;;
      esac
    fi
    [ -z "$command" ] && command=$word
  done
  case $data in \~/*) data=$HOME/${data#\~/} ;; esac

  if [ -z "$ended" ]; then
    case $option in
      --data) _tarvik_paths -d "$cur"; return ;;
      --format)
        case $command in
          chain) _tarvik_offer "$cur" text csv json dot svg png pdf ;;
          plot) _tarvik_offer "$cur" svg png ;;
          report) _tarvik_offer "$cur" html pdf ;;
          *) _tarvik_offer "$cur" text csv json ;;
        esac
        return ;;
      --time-unit) _tarvik_offer "$cur" "${_tarvik_time_units[@]}"; return ;;
      --linear) _tarvik_offer "$cur" time activity both; return ;;
      --decades) return ;;
      --out) _tarvik_paths -f "$cur"; return ;;
      --mode) _tarvik_offer "$cur" "${_tarvik_modes[@]}"; return ;;
      --steps | --members | --concentration | --soil-density | --distance | --target-dose | --target-rate | \
        --time-to-dose | --port) return ;;
      --inventory) _tarvik_paths -f "$cur"; return ;;
      --dose-unit)
        if [ "$command" = point ]; then
          _tarvik_offer "$cur" Gy rad
        else
          _tarvik_offer "$cur" Sv rem
        fi
        return ;;
      --per) _tarvik_offer "$cur" s h d y; return ;;
      --measured | --on) _tarvik_offer "$cur" "$(date -u +%F)"; return ;;
      --pathway) _tarvik_offer "$cur" "${_tarvik_pathways[@]}"; return ;;
      --age) _tarvik_offer "$cur" "${_tarvik_ages[@]}"; return ;;
      --organ) _tarvik_offer "$cur" "${_tarvik_organs[@]}"; return ;;
      --time | --from | --to | --longer-than | --shorter-than | --times | --source-age | --over)
        # "--time 10d" as one word: the unit codes after the number.
        if [[ $cur =~ ^([0-9.]+([eE][-+]?[0-9]+)?)(.*)$ ]] && [ -n "${BASH_REMATCH[3]}" ]; then
          local number=${BASH_REMATCH[1]} code
          for code in "${_tarvik_time_units[@]}"; do
            [[ $code == "${BASH_REMATCH[3]}"* ]] && COMPREPLY+=("$number$code")
          done
        fi
        return ;;
    esac
    # "--time 10 d" or "--time=10 d": the unit after the number; after --times, after any of its
    # numbers.
    local before=''
    ((COMP_CWORD > 1)) && before=$(_tarvik_long "${COMP_WORDS[COMP_CWORD - 2]}")
    if [ "$before" = "=" ] && ((COMP_CWORD > 2)); then
      before=$(_tarvik_long "${COMP_WORDS[COMP_CWORD - 3]}")
    fi
    if [[ $prev =~ ^[0-9.]+([eE][-+]?[0-9]+)?$ ]]; then
      local times='' k
      for ((k = COMP_CWORD - 1; k > 0; k--)); do
        [[ ${COMP_WORDS[k]} =~ ^[0-9.,eE+-]+$ ]] || break
      done
      [ "${COMP_WORDS[k]}" = --times ] && times=1
      if [[ $_tarvik_timed == *" $before "* || -n $times ]]; then
        local code
        for code in "${_tarvik_time_units[@]}"; do
          [[ $code == "$cur"* ]] && COMPREPLY+=("$code")
        done
        return
      fi
      case $before in
        --concentration) _tarvik_offer "$cur" "${_tarvik_concentration_units[@]}"; return ;;
        --soil-density) _tarvik_offer "$cur" "${_tarvik_density_units[@]}"; return ;;
        --distance) _tarvik_offer "$cur" "${_tarvik_distance_units[@]}"; return ;;
        --target-dose | --time-to-dose) _tarvik_offer "$cur" "${_tarvik_dose_units[@]}"; return ;;
        --target-rate) _tarvik_offer "$cur" "${_tarvik_rate_units[@]}"; return ;;
      esac
    fi
    if [[ $cur == -* ]]; then
      local -a options
      read -ra options <<<"$(_tarvik_options "$command")"
      _tarvik_offer "$cur" "${options[@]}"
      return
    fi
  fi

  case $command in
    "") _tarvik_offer "$cur" "${_tarvik_commands[@]}" ;;
    list) _tarvik_offer "$cur" "${_tarvik_elements[@]}" ;;
    case | coefficients | chain | dose | point | plot | report | show)
      if [[ $cur == *[0-9]* || $cur == [A-Za-z]*[-_] ]]; then
        _tarvik_nuclides "$cur" "$data"
      else
        # No digit yet: the element symbols, each with its dash, to go on with the mass number.
        local symbol
        for symbol in "${_tarvik_elements[@]}"; do
          [[ ${symbol,,} == "${cur,,}"* ]] && COMPREPLY+=("$symbol-")
        done
        ((${#COMPREPLY[@]})) && compopt -o nospace 2>/dev/null
      fi ;;
  esac
  return 0
}
complete -F _tarvik tarvik
