# Sourced by the build scripts: when ccache is installed, compilations go through it, with paths
# taken relative to the repository so that clones and worktrees share the cache's entries.
# Sets compiler_cache to the CMake arguments that name the launcher (empty without ccache).
compiler_cache=()
if command -v ccache >/dev/null 2>&1 && [ "${QUILLON_NO_CCACHE:-0}" != 1 ]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
  # The folder a compilation runs in does not change its output once paths are relative.
  export CCACHE_NOHASHDIR=1
  compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
