#!/usr/bin/env bash
# A one-node Slurm on this machine, all of it in one folder: its munge key and socket, its
# configuration, state, spool and logs. For trying tools/cluster/slurm-submit.sh and for the
# cluster test; nothing outside DIR is read or changed (the system's own munge and Slurm, if
# any, keep running untouched).
#
#   eval "$(tools/cluster/slurm-local.sh start DIR)"   # starts munged, slurmctld, slurmd; prints the SLURM_CONF export
#   tools/cluster/slurm-local.sh stop DIR              # stops the three daemons it started
#
# Needs Debian's slurm-wlm and munge (tools/setup.sh installs them). Runs the daemons as the
# calling user (root in CI).
set -euo pipefail

die() {
    echo "slurm-local: $*" >&2
    exit 2
}

[[ $# -eq 2 ]] || die "usage: slurm-local.sh start|stop DIR"
action="$1"
dir="$2"

stop() {
    local pidfile pid
    for pidfile in "$dir/slurmd.pid" "$dir/slurmctld.pid" "$dir/munge/munged.pid"; do
        [[ -s "$pidfile" ]] || continue
        pid="$(cat "$pidfile")"
        kill "$pid" 2> /dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        rm -f "$pidfile"
    done
}

case "$action" in
    stop)
        stop
        exit 0
        ;;
    start) ;;
    *) die "usage: slurm-local.sh start|stop DIR" ;;
esac

for tool in munged slurmctld slurmd sbatch sinfo; do
    command -v "$tool" > /dev/null || die "$tool not found (Debian: slurm-wlm and munge, installed by tools/setup.sh)"
done
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
chmod 700 "$dir/munge"
# A key of this cluster's own.
head -c 1024 /dev/urandom > "$dir/munge/munge.key"
chmod 600 "$dir/munge/munge.key"

# Two free ports for the controller and the node daemon.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}
ctld_port="$(free_port)"
node_port="$(free_port)"
while [[ "$node_port" == "$ctld_port" ]]; do
    node_port="$(free_port)"
done
host="$(hostname -s)"
cpus="$(nproc)"
cat > "$dir/slurm.conf" << CONF
ClusterName=slotslocal
SlurmctldHost=$host(127.0.0.1)
SlurmUser=$(id -un)
SlurmdUser=$(id -un)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SchedulerParameters=sched_min_interval=0
MinJobAge=2
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF

export SLURM_CONF="$dir/slurm.conf"
trap 'stop' ERR
munged --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" --pid-file="$dir/munge/munged.pid" \
    --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed" --force
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"
# Ready when the node takes jobs.
for _ in $(seq 100); do
    if sinfo -h -o '%t' 2> /dev/null | grep -qE '^(idle|mix|alloc)'; then
        echo "export SLURM_CONF=$(printf '%q' "$SLURM_CONF")"
        exit 0
    fi
    sleep 0.2
done
stop
die "the node did not come up within 20 s (logs in $dir/log)"
