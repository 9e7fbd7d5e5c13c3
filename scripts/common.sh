# Steps shared by the project's scripts. Source this file from the project's root.

# install_missing PACKAGE...: installs those of the Debian packages that are not there yet.
install_missing() {
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  ((EUID == 0)) || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# install_packages GROUP...: installs what packages.txt lists for the groups.
install_packages() {
  local packages
  mapfile -t packages < <(awk -v groups=" $* " 'NF && index(groups, " " $1 " ") { print $2 }' packages.txt)
  install_missing "${packages[@]}"
}

# install_node_modules: installs the page's test and lint tools, and Node.js unless the machine has its own.
install_node_modules() {
  command -v npm >/dev/null || install_packages node
  [[ node_modules/.package-lock.json -nt package-lock.json ]] || npm ci --no-audit --no-fund
}

# configure FOLDER [CMAKE OPTION...]: prepares a build folder; settings given to it earlier are kept.
configure() {
  cmake -S . -B "$1" -G Ninja --log-level=WARNING "${@:2}" >/dev/null
}

cpp_sources() {
  git ls-files --cached --others --exclude-standard '*.cpp' '*.h'
}
