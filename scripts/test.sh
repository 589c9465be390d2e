#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# a warning check with g++, a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer that runs a short smoke of every fuzz target and
# every test, and the worker-thread tests under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# Each build's progress: one line rewritten on a terminal, a line at each
# tenth of the build in a log.
source "$root/scripts/build-progress.sh"

# Each stage says what it took, wall and processor time (its own and its
# children's), so scripts/ci-budget.sh can show where a run's time goes.
# Every file the run writes outside the clone lives in one scratch folder,
# removed when the run ends, whether it passed, failed or was stopped.
scratch="$(mktemp -d)"
stage_name="" stage_wall=0 stage_cpu=0
stage_times="$scratch/stage-times"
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
  if [ -n "$stage_name" ]; then echo "== $stage_name"; fi
}
# Work started beside the current stage (see below), stopped with the run
# when the run fails first: each is a process group of its own.
beside=()
finish() {
  stage
  local pid
  for pid in "${beside[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  # The lanes stopped before their folder goes.
  for pid in "${beside[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch" 2>/dev/null || true
}
trap finish EXIT
# Waits for one of them: its exit status in `waited`.
wait_beside() {
  local pid="$1" rest=() p
  waited=0
  wait "$pid" || waited=$?
  for p in "${beside[@]}"; do [ "$p" = "$pid" ] || rest+=("$p"); done
  beside=("${rest[@]}")
}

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
  # On a miss, take the included files from the compiler's own dependency
  # file rather than from a preprocessor run before the compile: a fresh
  # cache then costs one compiler start per file instead of two (a sixth of
  # the sanitizer build's libraries). Hits are found as before.
  export CCACHE_DEPEND=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  ccache --zero-stats >/dev/null
fi

# The clang builds link several hundred programs, ninja running them side by
# side: line tables are all a sanitizer report needs, and a linker that
# spawns its own threads in every one of them only adds to the CPU time.
# The layered libraries are shared there, so each test program links only
# its own file; and each test program runs once, not once per test case: a
# sanitized process start costs more than most test cases.
clang_ci_flags=(-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only
  -DGK_LINK_ONE_THREAD=ON -DGK_BUILD_SHARED=ON -DGK_CTEST_PER_PROGRAM=ON "${launcher[@]}")

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Two lanes run side by side. A stage alone leaves about a tenth of the
# cores idle (links, process starts, programs waiting on the ones they start
# or pacing their frames, the last few jobs). The warning check and the
# ThreadSanitizer programs need nothing of the sanitizer build, so they run
# in a side lane at the lowest priority: it takes only the time the main
# lane leaves idle, and the cores once the main lane is done: at the same
# priority, the two lanes compiling side by side made a fresh run on six
# cores three minutes longer. The fuzz smoke runs beside the tests at the
# same priority, which costs no more processor time. Each lane prints its own
# stages' times; the side lane's output follows the main lane's, or comes as
# soon as the main lane finds that it failed.
side_lane() {
  stage_times="$scratch/side-stage-times" stage_name=""
  renice -n 19 -p "$BASHPID" >/dev/null
  # Both of the lane's builds are configured first: the steps run on one
  # core, which the sanitizer build now shares, rather than at the run's
  # end, where the other would wait.
  stage "the side lane's configure steps (g++, ThreadSanitizer)"
  cmake -S "$root" -B "$root/build-gcc" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DGK_WERROR=ON -DGK_TESTS=ON -DGK_TEST_UNITY=ON -DGK_BENCH=ON \
    -DGK_TEST_FILES_CHECK_ONLY=ON -DGK_CTEST_PER_PROGRAM=ON "${launcher[@]}" >/dev/null
  # Every library is compiled once more for the ThreadSanitizer programs,
  # whose listed tests run in well under a minute: unoptimised, that compile
  # costs a third less, and the race detector sees every access all the same.
  cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O0 -DCMAKE_C_FLAGS=-O0 \
    "${clang_ci_flags[@]}" -DGK_TSAN=ON -DGK_TESTS=ON -DGK_TEST_UNITY=ON -DGK_LIBRARY_UNITY=ON >/dev/null

  # The program, its test build, the support library and the benchmarks
  # must build warning-free with g++, and every test file must compile with
  # it too: each compiler accepts some code the other refuses. The test
  # files are compiled as in the sanitizer build, a few at a time as one
  # source, unoptimised and over the framework's precompiled header, and
  # without debug information; those of programs this build does not link
  # to slim LTO objects (GK_TEST_FILES_CHECK_ONLY: every diagnostic, no
  # machine code), as the sanitizer build links and runs them. With an empty
  # cache the lane's g++ build costs about 1,250 processor seconds. The
  # same build is the plain build: it links the program of the end-to-end
  # files CI plays unsanitized (label plain_lane, cmake/test_programs.cmake)
  # and plays them, at half their processor time in the sanitizer build or
  # less.
  stage "warning check and plain build (g++, -Werror, the test files compiled), beside the sanitizer build"
  # Every target of the build but the test programs, those programs'
  # objects, and the programs of the plain lane's entries (test_programs.txt
  # names each entry's program).
  mapfile -t gcc_targets < <(cd "$root/build-gcc" && {
    ctest -N -L '^plain_lane$' | sed -n 's/^ *Test *#[0-9]*: /plain /p'
    cut -f1,2 test_programs.txt | sed 's/^/program /'
    ninja -t query all | sed -n 's/^    /target /p'
    ninja -t targets all | sed -n 's|^\(CMakeFiles/[^/]*\.dir/.*\.o\): .*|object \1|p'
  } | awk '$1 == "plain" { plain[$2] = 1; next }
           $1 == "program" { if ($3 in plain) linked[$2] = 1; else program[$2] = 1; next }
           $1 == "target" && (!($2 in program) || $2 in linked) { print $2; next }
           $1 == "object" { t = $2; sub(/^CMakeFiles\//, "", t); sub(/\.dir\/.*/, "", t); if (t in program && !(t in linked)) print $2 }')
  build_with_progress -C "$root/build-gcc" -j "$jobs" "${gcc_targets[@]}"

  stage "end-to-end games of the plain lane (the g++ build)"
  (cd "$root/build-gcc" && ctest -j "$((jobs + (jobs + 1) / 2))" --output-on-failure --timeout 2400 -L '^plain_lane$')

  stage "thread sanitizer (clang, the worker-thread tests), beside the sanitizer build and the tests"
  # The tests of the worker threads and what they share with the main thread,
  # once more under ThreadSanitizer: the CTest entries of these files, each
  # running its folder's program on that file's tests.
  tsan_tests=(
    test_platform_platform_thread_test
    test_platform_platform_dialog_test
    test_shared_media_asset_find_md5_test
    test_shared_media_asset_work_pool_test
    test_shared_media_asset_status_m12_test
    test_shared_media_containers_asset_7z_archive_test
    test_launcher_model_startup_scan_m12_test
    test_launcher_model_data_dir_scan_m12_test
    test_launcher_model_launcher_dialogs_m12_test
  )
  # The configure step lists each test file's program and entry.
  mapfile -t tsan_programs < <(awk -F '\t' -v want=" ${tsan_tests[*]} " \
    'index(want, " " $2 " ") { print $1 }' "$root/build-tsan/test_programs.txt" | sort -u)
  build_with_progress -C "$root/build-tsan" -j "$jobs" "${tsan_programs[@]}"
  cd "$root/build-tsan"
  tsan_regex="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  tsan_count="$(ctest -N -R "$tsan_regex" | sed -n 's/^Total Tests: //p')"
  if [ "$tsan_count" != "${#tsan_tests[@]}" ]; then
    echo "thread sanitizer: ${#tsan_tests[@]} entries listed, $tsan_count found in build-tsan" >&2
    exit 1
  fi
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ctest -j "$jobs" --output-on-failure -R "$tsan_regex"
  stage
}
side_log="$scratch/side-lane.log"
set -m
side_lane >"$side_log" 2>&1 &
side_pid=$!
set +m
beside+=("$side_pid")
# Ends the run when the side lane has failed; side_lane_check only once it
# has ended, so a failure there is told without waiting for the rest.
side_status=""
side_lane_end() {
  if [ -z "$side_status" ]; then
    wait_beside "$side_pid"
    side_status="$waited"
  fi
  if [ "$side_status" -ne 0 ]; then
    cat "$side_log"
    echo "the side lane (the warning check, the plain lane's end-to-end games or the thread sanitizer) failed (exit $side_status)" >&2
    exit 1
  fi
}
side_lane_check() { kill -0 "$side_pid" 2>/dev/null || side_lane_end; }

# The test files are compiled a few at a time, each few as one source
# (-DGK_TEST_UNITY=ON): a compiler start, the framework's precompiled header
# and the project's headers cost more than most test files themselves. The
# libraries' files too (-DGK_LIBRARY_UNITY=ON): their compile took two
# fifths less; the warning check still compiles each file alone. And
# the entries each run up to eight files of a folder in one process (an
# end-to-end file runs alone), saving the start of the rest; the
# ThreadSanitizer lane names its entries file by file.
stage "sanitizer build (clang, ASan + UBSan)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
  "${clang_ci_flags[@]}" -DGK_SANITIZE=ON -DGK_FUZZ=ON -DGK_TESTS=ON -DGK_TEST_UNITY=ON -DGK_LIBRARY_UNITY=ON -DGK_CTEST_FILES_PER_ENTRY=8 >/dev/null
build_with_progress -C "$root/build-asan" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
side_lane_check

# The fuzz smoke gives one verdict per commit: every target replays its seed
# corpus, then makes a fixed number of mutations from a fixed seed. The
# counts below take about two seconds of processor time each on a quiet
# developer machine (three with the smoke's other targets and a test run
# beside it): a shallow pass over every target at every commit, while deep
# fuzzing is scripts/fuzz.sh's. A count is a prefix of the mutations a
# larger one makes, so lowering it never fails a target that passed. Stack and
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
    tk2_resume) echo 30 ;;
    zorva_structure3_consume) echo 30 ;;
    zorva_vdp_replays) echo 40 ;;
    tk2_dungeon_edits) echo 45 ;;
    tk2_new_game | veskar_stage2_code) echo 50 ;;
    tk1_dungeon_view) echo 60 ;;
    veskar_e009_chain) echo 300 ;;
    tk2_dungeon_arrangement) echo 86 ;;
    tk2_game_load_candidate) echo 70 ;;
    fmtowns_package_admission) echo 100 ;;
    hmx_readers | tk2_record_pools) echo 120 ;;
    iigs_first_world | tk2_dungeon) echo 130 ;;
    veskar_boot_chain | zorva_disc_sources) echo 140 ;;
    tk1_pc34_corpus_walk | tk1_view_drawers | veskar_instrumented_trace_file) echo 150 ;;
    veskar_evidence_file) echo 160 ;;
    quick_save_loads | rqz_artpack_materialize) echo 170 ;;
    rqz_saves) echo 180 ;;
    disk_image_dispatch | rqz_graphics_files) echo 200 ;;
    tk2_hud_dialogue | tk2_money_box) echo 230 ;;
    tk1_view_projectiles | zorva_title) echo 240 ;;
    fmtowns_startup_receipt) echo 270 ;;
    amiga_adf_image) echo 280 ;;
    veskar_world_snapshot) echo 290 ;;
    tk1_world_ticks) echo 300 ;;
    zorva_capture_artifacts) echo 100 ;;
    tk1_saves) echo 380 ;;
    veskar_file_select) echo 200 ;;
    asset_loader_pictures | rqz_inscription_item) echo 450 ;;
    graphics_legacy_files | zorva_level) echo 470 ;;
    iso_reader | sevenzip_reader | zorva_cue_sheet | zorva_level_route) echo 500 ;;
    tk2_item_rules | zorva_tkdf) echo 510 ;;
    tar_reader) echo 520 ;;
    gamepad_map_file) echo 570 ;;
    settings_file) echo 580 ;;
    graphics_fmtowns_picture | rqz_fmtowns_switch | veskar_cdda_sheet | veskar_file_select_scroll) echo 600 ;;
    save_browser_scan | zorva_structure3_targets) echo 610 ;;
    tk1_world_records) echo 650 ;;
    zip_disk_image) echo 670 ;;
    v22_manifest_readers) echo 690 ;;
    art_pack_picture_header | rqz_fmtowns_user_save | tk2_weather) echo 700 ;;
    veskar_track02_intake | vpath_parser | zip_reader) echo 700 ;;
    veskar_media_classify) echo 730 ;;
    tk1_world_snapshot) echo 770 ;;
    rqz_tk1_party_import) echo 810 ;;
    tk2_save_files) echo 850 ;;
    tk2_missile_snapshot) echo 900 ;;
    tk1_selector_preview) echo 910 ;;
    rqz_fmtowns_utility_screens | touch_layout_file) echo 930 ;;
    amiga_startup_receipts | launcher_typed_path_and_artpack) echo 950 ;;
    tk2_viewport_render) echo 960 ;;
    fmtowns_loose_cue | prodos_image | rqz_fmtowns_portrait_catalog) echo 1000 ;;
    startup_menu_catalogue | wav_file) echo 1000 ;;
    key_bindings_file | rqz_amiga_title | rqz_dungeon | veskar_startup_searches) echo 1100 ;;
    rqz_runtime_ticks | tk2_pointer_routes) echo 1200 ;;
    container_sniffing | dungeon_loaders | graphics_amiga_picture | gzip_reader) echo 1300 ;;
    intro_backdrop_and_json_text | lha_reader | ornament_cache_reader | po_catalog) echo 1300 ;;
    rqz_v1_audio_payloads | zorva_tk_bin_checks) echo 1300 ;;
    tk2_quicktime) echo 1400 ;;
    fmtowns_release_archive | graphics_iigs_files | rqz_atari_animation) echo 1500 ;;
    rqz_rqzwin_saves | swoosh_logo | tk1_fmtowns_dungeon_receipt | tk1_tick_stream) echo 1500 ;;
    tk2_gdat | tk2_runtime_callbacks) echo 1500 ;;
    pc_ornament_layout) echo 1600 ;;
    rqz_fmtowns_cd | tk2_creature_tables) echo 1700 ;;
    rqz_atari_save | rqz_v22_shape_path | tk2_mve | veskar_saves | veskar_v22_manifest) echo 1800 ;;
    zorva_save_files) echo 1800 ;;
    hud_messages | rqz_wall_inscriptions | tk2_i18n_overlay) echo 1900 ;;
    amiga36_entrance_layout | platform_atlas | rqz_startup_pictures) echo 2000 ;;
    settings_json_documents | veskar_loader_chain | veskar_track01_handoff) echo 2000 ;;
    rqz_signed_graphics | zorva_ui_pictures) echo 2100 ;;
    scan_cache_file | scan_cache_index | zorva_disc_image) echo 2200 ;;
    graphics_pc_bitmap_file) echo 2500 ;;
    tk2_memory_models) echo 2500 ;;
    find_md5_zip) echo 2700 ;;
    veskar_coalesced_trace) echo 2800 ;;
    veskar_bank_signal) echo 2900 ;;
    rqz_fmtowns_startup_image | rqz_rqzgraphics | zorva_rules_readers) echo 3000 ;;
    tk2_item_values | veskar_later_e009) echo 3000 ;;
    veskar_render_consumption) echo 2000 ;;
    graphics_snd3_reader | tk1_world_square_events | tk2_walls_doors) echo 3600 ;;
    zorva_structure3_manifest) echo 3600 ;;
    atari_st_sound | rqzwin_layouts | v2_presentation_readers) echo 3700 ;;
    rqz_inscription_lines) echo 3900 ;;
    graphics_legacy_picture | rqz_atari_st_pass | title_animation | tk2_amiga_lzx) echo 4000 ;;
    tk2_ui_trees) echo 4000 ;;
    veskar_object_publish) echo 4000 ;;
    zorva_startup_inputs) echo 4300 ;;
    tk2_fmtowns_disc) echo 4500 ;;
    graphics_img3 | zorva_host_caller) echo 4900 ;;
    zorva_smap) echo 5000 ;;
    zorva_runtime_capture) echo 5000 ;;
    rqz_atari_view_plan | veskar_vktr) echo 5100 ;;
    fmtowns_cd_track_range) echo 5200 ;;
    rqz_dsa_programs) echo 5300 ;;
    tk2_wmsave_restore) echo 6000 ;;
    rqz_atari_disk_images | tk1_texts_and_object_names) echo 6100 ;;
    veskar_startup_bridge | zorva_sound_bank) echo 6200 ;;
    caps_raw_image) echo 6300 ;;
    atari_st_image | graphics_fmtowns_library | graphics_pc_lzw) echo 6500 ;;
    veskar_vdc_io_trace) echo 6900 ;;
    rqz_atari_st_graphics | veskar_fifo_payload) echo 7000 ;;
    zorva_prs3_provenance) echo 7000 ;;
    veskar_intake_gates) echo 7000 ;;
    tk2_mac_volume | zorva_vdp1) echo 7300 ;;
    fmtowns_sjis_render | tk2_start_menu) echo 7400 ;;
    zorva_prs3) echo 7500 ;;
    graphics_dat_index | test_catalogue_file) echo 7800 ;;
    veskar_evidence_texts) echo 8000 ;;
    veskar_level_blocks) echo 8000 ;;
    rqz_background_compositors) echo 9500 ;;
    tk2_startup_pictures | veskar_dungeon_commands) echo 10000 ;;
    tk2_creature_sight) echo 10000 ;;
    external_tool_output | game_view_start_readers | lzexe_unpack) echo 11000 ;;
    phase_a_options_m11 | screenshot_gallery_pictures | tk2_gdat_query) echo 11000 ;;
    zorva_bpk_archive) echo 11000 ;;
    iigs_doc_mixer | rqz_fmtowns_anm | tk2_mac_media | tk2_title_animation_view) echo 12000 ;;
    zorva_item_ibs) echo 12000 ;;
    indexed_text) echo 13000 ;;
    hud_text_cells | veskar_trace_lines) echo 14000 ;;
    song_dat_reader | tk2_boot_readers | tk2_interface_tables | veskar_words) echo 15000 ;;
    rqz_fmtowns_portrait) echo 16000 ;;
    tk2_compressed_rects | tk2_port_texts) echo 16000 ;;
    cue_sheet | snd8_decoder) echo 17000 ;;
    tk1_champion_records | tk2_graphics_tables) echo 18000 ;;
    veskar_irq2_captures | veskar_track19) echo 19000 ;;
    tk2_gdat_image | zorva_driver_receipt) echo 21000 ;;
    zorva_sound_provenance | zorva_trace_text) echo 24000 ;;
    rqz_action_name_table) echo 26000 ;;
    zorva_fonts) echo 28000 ;;
    tk2_music) echo 33000 ;;
    rqz_packed_text | tk2_timer_queue) echo 34000 ;;
    rqz_fmtowns_utility_program | rqz_media720_layout) echo 35000 ;;
    veskar_startup_pictures) echo 36000 ;;
    veskar_startup_flow | zorva_owner_material) echo 40000 ;;
    tk2_fmtowns_anim) echo 42000 ;;
    rqz_hint_text) echo 43000 ;;
    veskar_dungeon_data | veskar_spawn_tables) echo 45000 ;;
    veskar_vdc_state) echo 46000 ;;
    rqz_frame_manifest | zorva_rlowfix) echo 49000 ;;
    rqz_hint_graphics | veskar_object_table) echo 51000 ;;
    veskar_capture_manifest) echo 54000 ;;
    veskar_level_load) echo 57000 ;;
    veskar_item_records) echo 60000 ;;
    zorva_prs3_traces) echo 60000 ;;
    tk2_xact_handlers) echo 30000 ;;
    *) echo 20000 ;;
  esac
}
shopt -s nullglob
fuzzers=("$root"/build-asan/fuzz_*)
stage "tests, the fuzz smoke (seed $fuzz_seed, fixed run counts) beside them"
fuzz_pid=""
fuzz_log="$scratch/fuzz-smoke.log"
if [ ${#fuzzers[@]} -gt 0 ]; then
  fuzz_work="$scratch/fuzz"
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
  fuzz_smoke() { printf '%s\n' "${fuzzers[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}; }
  set -m
  fuzz_smoke >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
  set +m
  beside+=("$fuzz_pid")
fi

cd "$root/build-asan"
# An entry spends about a fifth of its time waiting on the programs it
# starts (their pipes, their exit), so half as many entries again as there
# are cores keep the cores busy (on two cores, about a sixth less wall
# time). No verdict waits on a clock, so a busier machine changes none.
tests_status=0
ctest -j "$((jobs + (jobs + 1) / 2))" --output-on-failure --timeout 2400 -LE '^plain_lane$' || tests_status=$?
fuzz_status=0
if [ -n "$fuzz_pid" ]; then
  wait_beside "$fuzz_pid"
  fuzz_status="$waited"
  echo "== fuzz smoke"
  cat "$fuzz_log"
fi
if [ "$tests_status" -ne 0 ] || [ "$fuzz_status" -ne 0 ]; then
  [ "$tests_status" -ne 0 ] && echo "tests failed (ctest exit $tests_status)" >&2
  [ "$fuzz_status" -ne 0 ] && echo "the fuzz smoke failed (exit $fuzz_status)" >&2
  exit 1
fi

# Waiting here only when the side lane outlasts the tests. The shell takes
# in a finished lane's processor time as soon as it ends, so the side lane's
# counts in whichever main-lane stage it ended; its own lines split it.
stage "the side lane's end"
# The main lane is done, so the side lane need no longer yield: at the
# lowest priority, other work on the machine would starve it (a warm run
# beside a busy loop per core stalled for twenty minutes in a compile of
# seconds). Only root may raise a priority again; anyone else's side lane
# keeps the lowest, which costs time only on a machine busy with other work.
renice -n 0 -g "$side_pid" >/dev/null 2>&1 || true
side_lane_end
cat "$side_log"
