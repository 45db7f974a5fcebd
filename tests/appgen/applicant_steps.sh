# shellcheck shell=bash
# Sourced by the tests that type one whole application into a real terminal
# through tmux: the applicant, from the title screen to the closing credits,
# as pairs of tmux keys and the same keys in a key script. Sets `steps` and
# `script` (the key script of the whole run, for the headless program).
#   applicant_steps HOME END: the tmux keys of Home and End (a console that
#   takes tmux's own forms as no key is given xterm's).
applicant_steps() {
  local home=$1 end=$2
  steps=(
    "-l x" "x"                                   # stops the marquee; discarded
    "-l ab" "ab" "Enter" "<Enter>"
    "-l Zed" "Zed" "Enter" "<Enter>" "-l Zed Q" "Zed Q" "Enter" "<Enter>"
    "-l 5551234567" "5551234567" "Enter" "<Enter>" "-l 5559876543" "5559876543" "Enter" "<Enter>"
    "-l Detroit, MI" "Detroit, MI" "Enter" "<Enter>"
    "-l The Pit" "The Pit" "Enter" "<Enter>" "Enter" "<Enter>"   # one personal reference
    "Enter" "<Enter>"                                               # no board reference
    "-l Crew" "Crew" "$home" "<Home>" "-l X" "X" "$end" "<End>" "BSpace" "<Backspace>" "Enter" "<Enter>" "Enter" "<Enter>"
    "Down" "<Down>" "Enter" "<Enter>" "Enter" "<Enter>" "Down" "<Down>" "Enter" "<Enter>" "Up" "<Up>" "Enter" "<Enter>"
    "Enter" "<Enter>" "Space" "<Space>" "Down" "<Down>" "Space" "<Space>" "Enter" "<Enter>"          # ANSi
    "Down" "<Down>" "Down" "<Down>" "Down" "<Down>" "Down" "<Down>" "Enter" "<Enter>"                 # Writer
    "-l ANSi" "ANSi" "Enter" "<Enter>" "-l Demos" "Demos" "Left" "<Left>" "DC" "<Del>" "Enter" "<Enter>"
    "-l zz" "zz" "Escape" "<Esc>"                                                                     # third line: Esc
    "Up" "<Up>" "Up" "<Up>" "Up" "<Up>" "Up" "<Up>" "Up" "<Up>" "Enter" "<Enter>"                    # Exit Generator
    "-l Hello" "Hello" "Enter" "<Enter>" "Enter" "<Enter>"
    "-l q" "q"                                                                                        # leaves the credits
  )
  script=""
  local i
  for ((i = 1; i < ${#steps[@]}; i += 2)); do script+="${steps[i]}"; done
}
