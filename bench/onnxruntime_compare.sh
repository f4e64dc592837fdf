#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped 4x model on ONNX Runtime and on the oneDNN engine, alternating
# run by run in one call on the window the program tiles with, for the ratio.
#
# ONNX Runtime comes from npm (onnxruntime-node, CPU binaries inside the
# package; its install step, which fetches GPU extras, is skipped) into a
# scratch folder. It is never a dependency of the programs.
#
# Usage: bench/onnxruntime_compare.sh [BUILD_DIR] [PAIRS] [THREADS]
#   defaults: build/release, 3 pairs, all cores
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
pairs="${2:-3}"
threads="${3:-$(nproc)}"
scratch="${ORT_SCRATCH:-${TMPDIR:-/tmp}/lumvane-onnxruntime}"
version=1.31.1

if [ ! -e "$scratch/node_modules/onnxruntime-node/package.json" ]; then
    mkdir -p "$scratch"
    (cd "$scratch" && ONNXRUNTIME_NODE_INSTALL=skip npm install --no-save --no-audit --no-fund --ignore-scripts \
        "onnxruntime-node@$version" >/dev/null)
fi
archive="$build/share/lumvane/RealESRGAN_x4plus.mlmodel.zip"
[ -f "$archive" ] || { echo "no staged model archive at $archive" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && unzip -q "$archive")
model="$work/RealESRGAN_x4plus.mlmodel"

# The window the program uses: the oneDNN engine's advice.
side="$("$build/bin/engine_bench" "$threads" 1 0 | sed -n 's/.*window \([0-9]*\) x.*/\1/p')"
echo "window: $side x $side, $threads threads"
ours=()
theirs=()
for pair in $(seq 1 "$pairs"); do
    ours+=("$("$build/bin/engine_bench" "$threads" 3 1 | sed -n 's/.*output MP: oneDNN \([0-9.]*\).*/\1/p')")
    theirs+=("$(ORT_NODE_MODULES="$scratch" node "$here/onnxruntime_run.mjs" "$model" "$side" 3 "$threads" \
        | sed -n 's/.*median \([0-9.]*\) s per output MP.*/\1/p')")
    echo "pair $pair: oneDNN ${ours[-1]} s/MP, ONNX Runtime ${theirs[-1]} s/MP"
done
python3 - "${ours[@]}" -- "${theirs[@]}" <<'PY'
import statistics, sys
args = sys.argv[1:]
cut = args.index('--')
ours = [float(v) for v in args[:cut]]
theirs = [float(v) for v in args[cut + 1:]]
ratios = [t / o for o, t in zip(ours, theirs)]
print(f"median s per output MP: oneDNN {statistics.median(ours):.3f}, ONNX Runtime {statistics.median(theirs):.3f}; "
      f"oneDNN {statistics.median(ratios):.2f}x faster (pairs: {', '.join(f'{r:.2f}' for r in ratios)})")
PY
