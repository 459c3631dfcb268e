# Reads bench/size-budget.txt: size_budget WHAT sets budget_target and
# budget_ceiling (bytes) for WHAT (setup-own-bytes, uninstaller).
size_budget() {
  local file
  file="$(dirname "${BASH_SOURCE[0]}")/../../bench/size-budget.txt"
  read -r budget_target budget_ceiling < <(awk -v w="$1" '$1 == w { print $2, $3 }' "$file")
  [ -n "${budget_ceiling:-}" ]
}
