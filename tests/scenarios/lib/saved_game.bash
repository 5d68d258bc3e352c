# Sourced by the scenarios that start from a returning player's save.
#
#   saved_game ELEMENTS [KEY TYPE VALUE]...
#
# prints the driver lines that write such a save, with ELEMENTS (the JSON list
# of "elements_v2") on a 3 x 3 field at level 2, both lines discovered up to
# index 10 and the first tutorial done, plus any further preferences given as
# KEY TYPE VALUE triples; then the game is stopped at once ("focus lost" and
# "kill") so the next start loads that save.
saved_game() {
  local elements=$1
  shift
  cat <<S
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [10,10]
pref-set elements_v2 string $elements
pref-set tutorial_complete int 1
pref-set experience string {"level":2,"experience":0.0}
S
  while (($# >= 3)); do
    echo "pref-set $1 $2 $3"
    shift 3
  done
  echo "focus lost"
  echo "kill"
}
