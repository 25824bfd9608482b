#!/bin/sh
# Two collectors (M2 depends on M1) and a stale proposal naming the collector M2: the proposal
# screen's entry purges the stale proposal but keeps the collectors, makes one proposal of copies,
# and a second entry keeps that proposal and its identifier.
# usage: proposal_entry_check.sh <kirn_measures_harness>
set -eu
harness=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measures='{"items":[
  {"id":"M1","usage":"Collection","transformations":[{"id":"T1","operation":"add",
    "actionV1":{"jsonObject":"","unitItemCost":10,"targets":[{"areaCompareID":"{A}","count":2}]}}]},
  {"id":"M2","scopeMeasureID":["M1"],"transformations":[{"id":"T2","operation":"add",
    "actionV1":{"jsonObject":"","targets":[{"areaCompareID":"{A}","count":1}]}}]}]}'
proposals='{"items":[{"id":"P-OLD","title":"Old","measureIDs":["M2"]}]}'
jq -n --arg m "$measures" --arg p "$proposals" '{
  "$typename":"IBF_File","$id":1,"$selfcontained":true,
  "ID":"{F0000025-0000-0000-0000-000000000000}","FileID":"S-25","FileType":0,
  "FileMeasures":($m|@base64),"FileProposals":($p|@base64)}' >"$work/file.json"

"$harness" proposal-entry "$work/file.json" >"$work/rounds.jsonl"
[ "$(wc -l <"$work/rounds.jsonl")" -eq 2 ] || { echo "expected two rounds"; exit 1; }

check() { # <round 1|2> <jq expression that must be true>
  if ! sed -n "$1p" "$work/rounds.jsonl" | jq -e "$2" >/dev/null; then
    echo "round $1 fails: $2"
    sed -n "$1p" "$work/rounds.jsonl"
    exit 1
  fi
}

for round in 1 2; do
  # One proposal, the stale one gone, the collectors kept.
  check $round '.proposals.items | length == 1 and .[0].title == "Proposal 1"'
  check $round '[.measures.items[] | select(.id == "M1" or .id == "M2")] | length == 2'
  # Two copies, in the order of their collectors, with the collectors' transformations.
  check $round '.proposals.items[0].measureIDs as $ids | [.measures.items[] | select(.id as $id | $ids | index($id))]
    | length == 2 and all(.usage == "Proposal")
    and (map(.collectorMeasureID) | sort) == ["M1","M2"]
    and (map(.transformations[0].id) | sort) == ["T1","T2"]'
  # The copy of M2 depends on this proposal's copy of M1.
  check $round '(.measures.items | map({(.id): .}) | add) as $byId | .proposals.items[0].measureIDs as $ids
    | ($ids | map($byId[.]) | map(select(.collectorMeasureID == "M2"))[0].scopeMeasureID)
      == ($ids | map($byId[.]) | map(select(.collectorMeasureID == "M1"))[0] | [.id])'
  check $round '.measures.items | map(select(.usage == "Proposal")) | length == 2'
done
first=$(sed -n 1p "$work/rounds.jsonl" | jq -r '.proposals.items[0].id')
second=$(sed -n 2p "$work/rounds.jsonl" | jq -r '.proposals.items[0].id')
[ "$first" = "$second" ] || { echo "the second entry replaced the proposal: $first then $second"; exit 1; }
echo "proposal entry: ok"
