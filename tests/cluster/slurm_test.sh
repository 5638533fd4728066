#!/usr/bin/env bash
# A 4-shard run (and run --levels, diff) through a real one-node Slurm (tools/cluster/slurm-local.sh): the array's
# partials, merged by the dependent job, must be the unsharded run byte for byte. Skipped
# (status 77) where Slurm or munge is not installed.
#   slurm_test.sh SLOTS_SIM SOURCE_DIR
set -euo pipefail
sim="$1"
source_dir="$2"
for tool in munged slurmctld slurmd sbatch sinfo; do
    if ! command -v "$tool" > /dev/null; then
        echo "skipped: $tool is not installed (Debian slurm-wlm and munge; tools/setup.sh installs them)"
        exit 77
    fi
done
work="$(mktemp -d)"
cleanup() {
    "$source_dir/tools/cluster/slurm-local.sh" stop "$work/cluster" || true
    rm -rf "$work"
}
trap cleanup EXIT
eval "$("$source_dir/tools/cluster/slurm-local.sh" start "$work/cluster")"

check() {
    local name="$1"
    shift
    "$sim" "$@" > "$work/$name-whole.out"
    "$source_dir/tools/cluster/slurm-submit.sh" --shards 4 --dir "$work/$name" --sim "$sim" --wait -- "$@"
    local merged="$work/$name/merged.txt"
    [[ " $* " == *" --json "* ]] && merged="$work/$name/merged.json"
    if ! cmp "$work/$name-whole.out" "$merged"; then
        echo "FAILED: $name: the merged output differs from the unsharded run" >&2
        diff "$work/$name-whole.out" "$merged" | head -20 >&2
        exit 1
    fi
    echo "ok: $name: 4 shards merged equal the unsharded run"
}
check run run --level 30 --spins 20000 --workers 4
check levels run --levels --players 8 --workers 2 --to-level 20 --spins 4000 --json
"$sim" tables --export "$work/t.json"
sed -i '0,/"pay3": 0.2}/s//"pay3": 0.3}/' "$work/t.json"
check diff diff --tables "$work/t.json" --players 8 --workers 2 --to-level 12
