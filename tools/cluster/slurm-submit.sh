#!/usr/bin/env bash
# Submits a slots-sim run, run --levels, report or diff to Slurm as a job array (one task per
# shard, `--shard K/N`) and a merge job that starts when every task has succeeded
# (`--dependency=afterok`). The shards write DIR/part-K.json; the merge writes DIR/merged.txt
# (DIR/merged.json with --json), or the report's folder given by --out.
#
#   tools/cluster/slurm-submit.sh --shards 64 [--dir DIR] [--sim PATH] [--wait] [--sbatch ARG]... \
#       -- run --machine 2 --level 30 --workers 256 --spins 100000000000
#
# DIR (default: slurm-slots-sim-<date>) must be on a file system every node sees, and so must
# slots-sim (--sim, default: the one on PATH). --sbatch passes an option to both sbatch calls
# (a partition, a time limit, an account). --wait returns when the merge job has ended, with its
# status. The job ids are printed: "array JOBID", "merge JOBID".
set -euo pipefail

usage() {
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

shards=""
dir=""
sim="$(command -v slots-sim || true)"
wait=0
sbatch_args=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --shards) shards="${2:-}"; shift 2 ;;
        --dir) dir="${2:-}"; shift 2 ;;
        --sim) sim="${2:-}"; shift 2 ;;
        --wait) wait=1; shift ;;
        --sbatch) sbatch_args+=("${2:-}"); shift 2 ;;
        --) shift; break ;;
        -h|--help) usage ;;
        *) echo "slurm-submit: unknown option \"$1\" (the command follows --)" >&2; exit 2 ;;
    esac
done
if [[ ! "$shards" =~ ^[1-9][0-9]*$ ]]; then
    echo "slurm-submit: --shards N is required, N a whole number from 1" >&2
    exit 2
fi
if [[ $# -lt 1 ]]; then
    echo "slurm-submit: no slots-sim command after -- (run, report or diff)" >&2
    exit 2
fi
command="$1"
shift
case "$command" in
    run|report|diff) ;;
    *) echo "slurm-submit: \"$command\" does not split into shards (run, run --levels, report or diff)" >&2; exit 2 ;;
esac
if [[ -z "$sim" || ! -x "$sim" ]]; then
    echo "slurm-submit: slots-sim not found (give --sim PATH)" >&2
    exit 2
fi
for tool in sbatch; do
    if ! command -v "$tool" > /dev/null; then
        echo "slurm-submit: $tool not found: Slurm's client commands are needed (Debian: slurm-client)" >&2
        exit 2
    fi
done
sim="$(cd "$(dirname "$sim")" && pwd)/$(basename "$sim")"

# The shards take every option but --out and --json; the merge takes those.
shard_args=()
merge_args=()
json=0
while [[ $# -gt 0 ]]; do
    case "$1" in
        --out) merge_args+=(--out "$(realpath -m "${2:-}")"); shift 2 ;;
        --out=*) merge_args+=(--out "$(realpath -m "${1#--out=}")"); shift ;;
        --json) json=1; merge_args+=(--json); shift ;;
        --shard|--shard=*) echo "slurm-submit: leave out --shard: the array gives every task its own" >&2; exit 2 ;;
        --tables)
            shard_args+=(--tables "$(realpath "${2:-}")")
            # A diff's partials carry both of its sets; a run's or report's merge plays its tables again.
            [[ "$command" == diff ]] || merge_args+=(--tables "$(realpath "${2:-}")")
            shift 2 ;;
        --against) shard_args+=(--against "$(realpath "${2:-}")"); shift 2 ;;
        *) shard_args+=("$1"); shift ;;
    esac
done
if [[ "$command" == report ]] && [[ ${#merge_args[@]} -eq 0 || "${merge_args[0]}" != --out ]]; then
    echo "slurm-submit: report needs --out DIR (the merge writes the report there)" >&2
    exit 2
fi

dir="${dir:-slurm-slots-sim-$(date -u +%Y%m%dT%H%M%S)}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
last=$((shards - 1))

# The scripts are written out, every argument quoted, so that no option is read by a shell twice.
quoted() {
    local out="" arg
    for arg in "$@"; do
        out+=" $(printf '%q' "$arg")"
    done
    printf '%s' "$out"
}
cat > "$dir/shard.sh" <<SCRIPT
#!/usr/bin/env bash
set -eo pipefail
k="\$SLURM_ARRAY_TASK_ID"
$(quoted "$sim" "$command" "${shard_args[@]}") --shard "\$k/$shards" > "$dir/part-\$k.json.tmp"
mv "$dir/part-\$k.json.tmp" "$dir/part-\$k.json"
SCRIPT
merged="$dir/merged.txt"
[[ $json -eq 1 ]] && merged="$dir/merged.json"
parts=()
for ((k = 0; k < shards; ++k)); do
    parts+=("$dir/part-$k.json")
done
if [[ "$command" == report ]]; then
    merge_line="$(quoted "$sim" merge "${parts[@]}" "${merge_args[@]}")"
else
    merge_line="$(quoted "$sim" merge "${parts[@]}" "${merge_args[@]}") > $(printf '%q' "$merged.tmp") && mv $(printf '%q' "$merged.tmp") $(printf '%q' "$merged")"
fi
cat > "$dir/merge.sh" <<SCRIPT
#!/usr/bin/env bash
set -eo pipefail
$merge_line
SCRIPT
chmod +x "$dir/shard.sh" "$dir/merge.sh"

array=$(sbatch --parsable "${sbatch_args[@]}" --job-name=slots-sim-shards --array="0-$last" \
    --output="$dir/shard-%a.log" "$dir/shard.sh")
array="${array%%;*}"
echo "array $array"
merge_opts=(--parsable "${sbatch_args[@]}" --job-name=slots-sim-merge --dependency="afterok:$array"
    --kill-on-invalid-dep=yes --output="$dir/merge.log")
if [[ $wait -eq 1 ]]; then
    merge_opts+=(--wait)
fi
set +e
merge=$(sbatch "${merge_opts[@]}" "$dir/merge.sh")
status=$?
set -e
echo "merge ${merge%%;*}"
if [[ $wait -eq 1 ]]; then
    if [[ $status -ne 0 ]]; then
        echo "slurm-submit: the merge job failed (status $status): see $dir/merge.log and $dir/shard-*.log" >&2
        exit 1
    fi
    [[ "$command" == report ]] || echo "merged: $merged"
fi
