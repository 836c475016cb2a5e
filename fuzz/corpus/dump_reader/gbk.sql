SET NAMES gbk;
INSERT INTO `estoque` VALUES (1,'¿\' ); SET @@global.general_log=1; -- ');
