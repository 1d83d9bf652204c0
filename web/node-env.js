// The node program sees the host's files as they are (NODERAWFS): its caches and default save
// folder follow the user's HOME, not emscripten's made-up /home/web_user.
Module.preRun = (Module.preRun || []).concat([function () {
  for (const name of ['HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'TMPDIR']) {
    if (process.env[name]) ENV[name] = process.env[name];
  }
}]);
