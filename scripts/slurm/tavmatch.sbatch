#!/usr/bin/env bash
# One shard of a planned tavmatch run per task of a Slurm array job: task K of an array of N
# plays shard K/N of the plan. Submit it after `tavmatch plan`, merge once it has ended:
#
#   tavmatch plan --player new=/shared/new --player old=/shared/old --games 2000 --out /shared/m
#   sbatch --array=1-16 scripts/slurm/tavmatch.sbatch /shared/m/plan.json
#   tavmatch merge /shared/m
#
# Arguments (or the environment variables of the same names, for `sbatch --export`):
#   PLAN       the plan.json, on a file system every node sees (as the player programs are)
#   TAVMATCH   the tavmatch program (default: tavmatch on the PATH)
# Environment only:
#   SHARDS     how many shards the plan is split into (default: the array's task count); set it
#              when rerunning some tasks only: sbatch --array=3,7 --export=ALL,SHARDS=16 ...
#   OUT        a folder for the records other than the plan's own (default: the plan's folder)
#
# Task numbers count from 1, as shards do: --array=1-N. Each task plays its games one CPU at a
# time; give it more with sbatch -c C (--cpus-per-task) and it plays C games at a time. A task
# run again (requeued, or submitted again) resumes its shard: finished games are kept.
#SBATCH --job-name=tavmatch
#SBATCH --cpus-per-task=1
#SBATCH --output=tavmatch-%A_%a.out
set -euo pipefail

plan=${1:-${PLAN:-}}
tavmatch=${2:-${TAVMATCH:-tavmatch}}
if [[ -z $plan ]]; then
    echo "tavmatch.sbatch: give the plan: sbatch --array=1-N tavmatch.sbatch PLAN [TAVMATCH]" >&2
    exit 2
fi
if [[ -z ${SLURM_ARRAY_TASK_ID:-} ]]; then
    echo "tavmatch.sbatch: not an array task: submit it with sbatch --array=1-N" >&2
    exit 2
fi
shards=${SHARDS:-$SLURM_ARRAY_TASK_COUNT}

arguments=(run --plan "$plan" --shard "$SLURM_ARRAY_TASK_ID/$shards"
    --concurrency "${SLURM_CPUS_PER_TASK:-1}")
if [[ -n ${OUT:-} ]]; then
    arguments+=(--out "$OUT")
fi
exec "$tavmatch" "${arguments[@]}"
