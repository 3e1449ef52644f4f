// The headless commands under node see the shell's environment (SAFEHANDS_ASSETS, XDG_DATA_HOME...).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
