#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# a warning check with g++, then a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer that runs a short smoke of every fuzz target and
# every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# Each stage says what it took, wall and processor time (its own and its
# children's), so scripts/ci-budget.sh can show where a run's time goes.
stage_name="" stage_wall=0 stage_cpu=0
stage_times="$(mktemp)"
stage() {
  local now cpu
  # User + system time of this shell and its waited-for children: `times`
  # must run in this shell, not in a command substitution's subshell.
  times >"$stage_times"
  now="$(date +%s.%N)"
  cpu="$(tr -d 's' <"$stage_times" | awk '{ split($1, a, "m"); split($2, b, "m"); t += a[1] * 60 + a[2] + b[1] * 60 + b[2] } END { printf "%.1f", t }')"
  if [ -n "$stage_name" ]; then
    awk -v n="$stage_name" -v w0="$stage_wall" -v w1="$now" -v c0="$stage_cpu" -v c1="$cpu" \
      'BEGIN { printf "== stage time: %s: wall %.0f s, cpu %.0f s\n", n, w1 - w0, c1 - c0 }'
  fi
  stage_name="${1:-}" stage_wall="$now" stage_cpu="$cpu"
  if [ -n "$stage_name" ]; then echo "== $stage_name"; else rm -f "$stage_times"; fi
}
trap 'stage' EXIT

stage "setup"
bash "$root/scripts/setup.sh"

# A compiler cache outside the clone: a second run on the same machine
# compiles only what changed, while a fresh machine builds everything and
# reaches the same verdict. Paths below the clone are hashed relative to it,
# so another clone of the same commit (CI's own) hits the same entries.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/glimmerak-ccache}"
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
  # The tests' precompiled header is rebuilt in every build folder; these
  # let the compiles that use it be cached all the same.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  ccache --zero-stats >/dev/null
fi

# The program and the benchmarks must build warning-free with g++; the tests
# themselves are compiled by the sanitizer build below.
stage "warning check (g++, -Werror)"
cmake -S "$root" -B "$root/build-gcc" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DGK_WERROR=ON -DGK_TESTS=OFF -DGK_BENCH=ON "${launcher[@]}" >/dev/null
ninja -C "$root/build-gcc" -j "$jobs"

# The clang builds link several hundred programs, ninja running them side by
# side: line tables are all a sanitizer report needs, and a linker that
# spawns its own threads in every one of them only adds to the CPU time.
# The layered libraries are shared there, so each test program links only
# its own file; and each test program runs once, not once per test case: a
# sanitized process start costs more than most test cases.
clang_ci_flags=(-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only
  -DGK_LINK_ONE_THREAD=ON -DGK_BUILD_SHARED=ON -DGK_CTEST_PER_PROGRAM=ON "${launcher[@]}")

# The test files are compiled a few at a time, each few as one source
# (-DGK_TEST_UNITY=ON): a compiler start, the framework's precompiled header
# and the project's headers cost more than most test files themselves. And
# the entries each run up to eight files of a folder in one process (an
# end-to-end file runs alone), saving the start of the rest; the
# ThreadSanitizer stage below names its entries file by file.
stage "sanitizer build (clang, ASan + UBSan)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
  "${clang_ci_flags[@]}" -DGK_SANITIZE=ON -DGK_FUZZ=ON -DGK_TESTS=ON -DGK_TEST_UNITY=ON -DGK_CTEST_FILES_PER_ENTRY=8 >/dev/null
ninja -C "$root/build-asan" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The fuzz smoke gives one verdict per commit: every target replays its seed
# corpus, then makes a fixed number of mutations from a fixed seed. The
# counts below take about five seconds each on a developer machine. Stack and
# heap addresses must not steer the fuzzer, or two runs of one commit try
# different inputs: compare values (which hold addresses) are not used for
# mutations (-use_cmp=0), and address randomisation is off where the kernel
# lets setarch turn it off. Open-ended fuzzing is scripts/fuzz.sh.
fuzz_seed=1
fuzz_fixed_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fuzz_fixed_addresses=(setarch "$(uname -m)" -R)
else
  echo "note: this kernel refuses setarch -R: the fuzz smoke runs at varying addresses, and a target" \
    "whose path depends on them may try different inputs from one run of a commit to the next"
fi
fuzz_runs() {
  case "$1" in
    tk1_dungeon_view) echo 60 ;;
    fmtowns_package_admission) echo 100 ;;
    fmtowns_loose_cue) echo 1000 ;;
    tk1_fmtowns_dungeon_receipt) echo 3000 ;;
    zorva_cue_sheet) echo 500 ;;
    zorva_prs3) echo 16000 ;;
    zorva_disc_image) echo 4000 ;;
    zorva_tkdf) echo 1500 ;;
    zorva_ui_pictures) echo 2500 ;;
    zorva_fonts | zorva_rlowfix) echo 60000 ;;
    zorva_level) echo 600 ;;
    zorva_vdp1) echo 12000 ;;
    zorva_rules_readers) echo 3000 ;;
    zorva_smap) echo 5000 ;;
    zorva_disc_sources) echo 500 ;;
    zorva_trace_text) echo 80000 ;;
    zorva_save_files) echo 1800 ;;
    zorva_sound_bank) echo 10000 ;;
    zorva_driver_receipt) echo 50000 ;;
    zorva_item_ibs) echo 12000 ;;
    zorva_level_route) echo 500 ;;
    zorva_title) echo 800 ;;
    zorva_tk_bin_checks) echo 4500 ;;
    zorva_structure3_targets) echo 1400 ;;
    zorva_startup_inputs) echo 20000 ;;
    zorva_host_caller) echo 10000 ;;
    hmx_readers) echo 120 ;;
    rqz_graphics_files | disk_image_dispatch) echo 200 ;;
    amiga_adf_image | fmtowns_startup_receipt | tk1_view_drawers) echo 400 ;;
    iso_reader | sevenzip_reader | graphics_legacy_files) echo 500 ;;
    graphics_fmtowns_picture) echo 600 ;;
    tar_reader | zip_reader | zip_disk_image | vpath_parser | v22_manifest_readers) echo 700 ;;
    settings_file | art_pack_picture_header) echo 700 ;;
    veskar_media_classify | wav_file | startup_menu_catalogue | prodos_image) echo 1000 ;;
    tk1_world_ticks | tk1_view_projectiles) echo 1000 ;;
    launcher_typed_path_and_artpack | quick_save_loads) echo 1000 ;;
    rqz_saves) echo 400 ;;
    asset_loader_pictures | intro_backdrop_and_json_text | lha_reader | po_catalog | container_sniffing) echo 1300 ;;
    graphics_amiga_picture | gzip_reader | ornament_cache_reader) echo 1300 ;;
    graphics_iigs_files | touch_layout_file | platform_atlas | tk1_saves) echo 2000 ;;
    iigs_first_world) echo 1500 ;;
    settings_json_documents) echo 2000 ;;
    tk1_pc34_corpus_walk) echo 700 ;;
    hud_text_cells) echo 45000 ;;
    hud_messages) echo 6000 ;;
    tk1_tick_stream | fmtowns_release_archive) echo 2000 ;;
    rqz_artpack_materialize | veskar_track01_handoff) echo 2000 ;;
    graphics_pc_bitmap_file | tk1_world_records) echo 2500 ;;
    gamepad_map_file | tk1_world_snapshot) echo 3000 ;;
    dungeon_loaders | find_md5_zip | scan_cache_file | key_bindings_file | graphics_legacy_picture) echo 4000 ;;
    rqz_dungeon) echo 2000 ;;
    rqz_startup_pictures) echo 2000 ;;
    rqz_media720_layout | rqz_packed_text) echo 150000 ;;
    rqz_hint_text) echo 70000 ;;
    rqz_hint_graphics) echo 100000 ;;
    rqz_action_name_table) echo 80000 ;;
    rqz_wall_inscriptions) echo 3000 ;;
    rqzwin_layouts) echo 8000 ;;
    rqz_runtime_ticks) echo 1200 ;;
    rqz_rqzwin_saves) echo 4000 ;;
    rqz_dsa_programs) echo 9000 ;;
    rqz_atari_save) echo 3000 ;;
    rqz_tk1_party_import) echo 1000 ;;
    rqz_amiga_title) echo 3000 ;;
    rqz_rqzgraphics) echo 3000 ;;
    rqz_atari_animation) echo 1500 ;;
    rqz_atari_disk_images) echo 9000 ;;
    rqz_fmtowns_cd) echo 2500 ;;
    rqz_fmtowns_startup_image) echo 3000 ;;
    rqz_fmtowns_user_save) echo 700 ;;
    rqz_fmtowns_portrait) echo 16000 ;;
    rqz_fmtowns_anm) echo 12000 ;;
    rqz_fmtowns_switch) echo 600 ;;
    rqz_fmtowns_portrait_catalog) echo 1000 ;;
    rqz_fmtowns_utility_program) echo 80000 ;;
    rqz_fmtowns_utility_screens) echo 1500 ;;
    fmtowns_cd_track_range) echo 12000 ;;
    rqz_signed_graphics) echo 3000 ;;
    rqz_background_compositors) echo 20000 ;;
    rqz_frame_manifest) echo 100000 ;;
    graphics_snd3_reader) echo 7000 ;;
    swoosh_logo) echo 6000 ;;
    title_animation | amiga36_entrance_layout | rqz_atari_st_pass | rqz_inscription_item) echo 4000 ;;
    amiga_startup_receipts) echo 1000 ;;
    pc_ornament_layout) echo 7000 ;;
    graphics_fmtowns_library) echo 9000 ;;
    tk2_mac_volume | tk2_amiga_lzx) echo 10000 ;;
    tk2_mac_media) echo 16000 ;;
    tk2_pointer_routes) echo 2000 ;;
    tk2_quicktime) echo 2000 ;;
    tk2_timer_queue) echo 80000 ;;
    tk2_money_box) echo 1300 ;;
    tk2_fmtowns_disc) echo 6000 ;;
    tk2_dungeon) echo 160 ;;
    tk2_dungeon_edits) echo 250 ;;
    tk2_record_pools) echo 200 ;;
    tk2_wmsave_restore) echo 6000 ;;
    tk2_dungeon_arrangement) echo 250 ;;
    tk2_gdat) echo 1500 ;;
    tk2_fmtowns_anim) echo 60000 ;;
    tk2_title_animation_view) echo 15000 ;;
    tk2_mve) echo 3000 ;;
    tk2_i18n_overlay) echo 4000 ;;
    tk2_graphics_tables) echo 30000 ;;
    tk2_save_files) echo 6000 ;;
    tk2_creature_tables) echo 4500 ;;
    tk2_runtime_callbacks) echo 5000 ;;
    tk2_item_rules) echo 700 ;;
    tk2_new_game) echo 50 ;;
    tk2_resume) echo 30 ;;
    tk2_game_load_candidate) echo 150 ;;
    tk2_gdat_image) echo 40000 ;;
    tk2_gdat_query) echo 20000 ;;
    tk2_missile_snapshot) echo 3000 ;;
    tk2_interface_tables) echo 30000 ;;
    tk2_walls_doors) echo 5000 ;;
    tk2_weather) echo 700 ;;
    tk2_start_menu) echo 12000 ;;
    tk2_music) echo 80000 ;;
    tk2_boot_readers) echo 15000 ;;
    tk2_hud_dialogue) echo 300 ;;
    tk2_viewport_render) echo 1500 ;;
    atari_st_sound | caps_raw_image | graphics_img3) echo 10000 ;;
    graphics_dat_index | phase_a_options_m11) echo 12000 ;;
    veskar_track02_intake) echo 700 ;;
    veskar_bank_signal) echo 6000 ;;
    veskar_words) echo 40000 ;;
    veskar_track19) echo 40000 ;;
    veskar_level_blocks) echo 8000 ;;
    veskar_cdda_sheet) echo 600 ;;
    veskar_world_snapshot) echo 300 ;;
    veskar_startup_bridge) echo 11000 ;;
    veskar_item_records) echo 150000 ;;
    rqz_v1_audio_payloads) echo 2500 ;;
    rqz_v22_shape_path) echo 10000 ;;
    veskar_dungeon_data) echo 45000 ;;
    veskar_level_load) echo 100000 ;;
    veskar_saves) echo 2500 ;;
    veskar_startup_flow) echo 60000 ;;
    veskar_dungeon_commands) echo 16000 ;;
    veskar_spawn_tables) echo 80000 ;;
    veskar_startup_pictures) echo 100000 ;;
    veskar_startup_searches) echo 3500 ;;
    veskar_capture_manifest) echo 120000 ;;
    veskar_evidence_file) echo 3000 ;;
    veskar_boot_chain) echo 350 ;;
    veskar_object_table) echo 125000 ;;
    veskar_v22_manifest) echo 2500 ;;
    veskar_vdc_state) echo 100000 ;;
    veskar_vdc_io_trace) echo 10000 ;;
    veskar_vktr) echo 6000 ;;
    tk1_selector_preview) echo 3500 ;;
    save_browser_scan | v2_presentation_readers) echo 7500 ;;
    *) echo 20000 ;;
  esac
}
shopt -s nullglob
fuzzers=("$root"/build-asan/fuzz_*)
if [ ${#fuzzers[@]} -gt 0 ]; then
  stage "fuzz smoke (seed $fuzz_seed, fixed run counts)"
  fuzz_work="$(mktemp -d)"
  export root fuzz_seed fuzz_work
  export fuzz_fixed="${fuzz_fixed_addresses[*]}"
  # Each target runs from its seed folder (when there is one) into a scratch
  # corpus, in a private HOME, several targets at a time.
  run_one() {
    f="$1"
    name="$(basename "$f" | sed 's/^fuzz_//')"
    dir="$fuzz_work/$name"
    mkdir -p "$dir/corpus" "$dir/home"
    seeds="$root/fuzz/corpus/$name"
    dirs=("$dir/corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    if (cd "$dir" && HOME="$dir/home" TMPDIR="$dir" $fuzz_fixed "$f" -seed="$fuzz_seed" -runs="$(fuzz_runs "$name")" \
          -use_cmp=0 -reload=0 -rss_limit_mb=2048 -artifact_prefix="$dir/" "${dirs[@]}" >"$dir/log" 2>&1); then
      echo "$name: $(grep -Eo '#[0-9]+[[:space:]]+DONE.*' "$dir/log" | sed 's/exec\/s.*//' | tail -n1)"
    else
      echo "fuzz target $name found a fault:"
      tail -n 40 "$dir/log"
      return 1
    fi
  }
  export -f run_one fuzz_runs
  printf '%s\n' "${fuzzers[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
  rm -rf "$fuzz_work"
fi

stage "tests"
cd "$root/build-asan"
ctest -j "$jobs" --output-on-failure --timeout 2400

# The tests of the worker threads and what they share with the main thread,
# once more under ThreadSanitizer: the CTest entries of these files, each
# running its folder's program on that file's tests.
stage "thread sanitizer (clang, the worker-thread tests)"
tsan_tests=(
  test_platform_platform_thread_test
  test_platform_platform_dialog_test
  test_shared_media_asset_find_md5_test
  test_shared_media_asset_work_pool_test
  test_shared_media_asset_status_m12_test
  test_launcher_model_startup_scan_m12_test
  test_launcher_model_data_dir_scan_m12_test
  test_launcher_model_launcher_dialogs_m12_test
)
# Every library is compiled once more for these programs, whose listed tests
# run in well under a minute: unoptimised, that compile costs a third less,
# and the race detector sees every access all the same.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O0 -DCMAKE_C_FLAGS=-O0 \
  "${clang_ci_flags[@]}" -DGK_TSAN=ON -DGK_TESTS=ON >/dev/null
# The configure step lists each test file's program and entry.
mapfile -t tsan_programs < <(awk -F '\t' -v want=" ${tsan_tests[*]} " \
  'index(want, " " $2 " ") { print $1 }' "$root/build-tsan/test_programs.txt" | sort -u)
ninja -C "$root/build-tsan" -j "$jobs" "${tsan_programs[@]}"
cd "$root/build-tsan"
tsan_regex="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
tsan_count="$(ctest -N -R "$tsan_regex" | sed -n 's/^Total Tests: //p')"
if [ "$tsan_count" != "${#tsan_tests[@]}" ]; then
  echo "thread sanitizer: ${#tsan_tests[@]} entries listed, $tsan_count found in build-tsan" >&2
  exit 1
fi
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ctest -j "$jobs" --output-on-failure -R "$tsan_regex"
